#pragma once
// The numbered errors that a failed call of the operating system becomes.
// The same errno means different things at different steps of a load or a
// save (no space while creating is a missing directory entry, while writing a
// full disk), so the step is part of the question.
#include "runtime/errors/error_number.h"

namespace lum {

enum class FileStep {
  kFolder,  // reading a folder of the path
  kOpen,    // opening an existing file to load it
  kCreate,  // opening or creating a file to save it
  kLock,    // taking the file's advisory lock
  kRead,    // reading the file
  kWrite,   // writing, flushing or putting the file in place
};

// The error number for `err` (an errno value) at `step`.
ErrorNumber ErrorNumberFor(int err, FileStep step);

// RaiseError(ErrorNumberFor(err, step)).
[[noreturn]] void RaiseOsError(int err, FileStep step);

}  // namespace lum
