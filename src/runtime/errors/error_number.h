#pragma once
// The numbered run-time errors, by what went wrong. The numbers are the
// ones a report's text stands for and that the services have always raised;
// the message table (messages.h) gives each its text.
#include <cstdint>

namespace lum {

enum class ErrorNumber : uint8_t {
  kIllegalFunctionCall = 5,  // a service refused an argument
  kOverflow = 6,             // a value beyond its type, or an invalid real operation
  kOutOfMemory = 7,
  kIndexOutOfRange = 9,       // a block start outside the picture array
  kDuplicateDefinition = 10,  // the picture array created twice
  kDivisionByZero = 11,
  kTypeMismatch = 13,  // a number entry whose type mark it does not fit
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kWrongFileAccessMode = 54,  // a file shorter than its header says
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediumError = 72,
  kPathAccessError = 75,
  kPathNotFound = 76,
};

}  // namespace lum
