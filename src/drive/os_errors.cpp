#include "drive/os_errors.h"

#include <cerrno>
#include <optional>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

// What a step gives for a failure that no other rule names.
ErrorNumber Fallback(FileStep step) {
  switch (step) {
    case FileStep::kFolder:
      return ErrorNumber::kPathNotFound;
    case FileStep::kOpen:
      return ErrorNumber::kFileNotFound;
    case FileStep::kCreate:
      return ErrorNumber::kTooManyFiles;
    case FileStep::kLock:
      return ErrorNumber::kPermissionDenied;
    case FileStep::kRead:
      return ErrorNumber::kWrongFileAccessMode;
    case FileStep::kWrite:
      return ErrorNumber::kDiskFull;
  }
  return ErrorNumber::kDeviceIoError;
}

// Device failures, the way the machine turned its critical errors into
// numbers: a write fault 25, a drive not ready 71, an unknown medium 72, a
// device that does not answer 24, anything else 57.
std::optional<ErrorNumber> DeviceFailure(int err, FileStep step) {
  switch (err) {
    case EIO:
      return step == FileStep::kWrite ? ErrorNumber::kDeviceFault : ErrorNumber::kDeviceIoError;
    case ENOMEDIUM:
      return ErrorNumber::kDiskNotReady;
    case EMEDIUMTYPE:
      return ErrorNumber::kDiskMediumError;
    case ETIMEDOUT:
      return ErrorNumber::kDeviceTimeout;
    case ENXIO:
    case ENODEV:
      return ErrorNumber::kDeviceUnavailable;
    default:
      return std::nullopt;
  }
}

}  // namespace

ErrorNumber ErrorNumberFor(int err, FileStep step) {
  if (const auto device = DeviceFailure(err, step)) return *device;
  switch (err) {
    case ENOENT:
      return step == FileStep::kOpen ? ErrorNumber::kFileNotFound : ErrorNumber::kPathNotFound;
    case ENOTDIR:
    case ELOOP:
      return ErrorNumber::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ErrorNumber::kPathAccessError;
    case EROFS:  // a write-protected disk
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
      return ErrorNumber::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return step == FileStep::kCreate ? ErrorNumber::kTooManyFiles : ErrorNumber::kDiskFull;
    case EFBIG:
      return ErrorNumber::kDiskFull;
    case EMFILE:
    case ENFILE:
      return ErrorNumber::kTooManyFiles;
    case ENAMETOOLONG:
      return ErrorNumber::kBadFileName;
    default:
      return Fallback(step);
  }
}

void RaiseOsError(int err, FileStep step) {
  RaiseError(ErrorNumberFor(err, step));
}

}  // namespace lum
