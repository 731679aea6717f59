#include "picture/os_errors.h"

#include <cerrno>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

// What a step gives for a failure that no other rule names.
int Fallback(FileStep step) {
  switch (step) {
    case FileStep::kFolder:
      return 76;
    case FileStep::kOpen:
      return 53;
    case FileStep::kCreate:
      return 67;
    case FileStep::kLock:
      return 70;
    case FileStep::kRead:
      return 54;
    case FileStep::kWrite:
      return 61;
  }
  return 57;
}

// Device failures, the way the machine turned its critical errors into
// numbers: a write fault 25, a drive not ready 71, an unknown medium 72, a
// device that does not answer 24, anything else 57.
int DeviceFailure(int err, FileStep step) {
  switch (err) {
    case EIO:
      return step == FileStep::kWrite ? 25 : 57;
    case ENOMEDIUM:
      return 71;
    case EMEDIUMTYPE:
      return 72;
    case ETIMEDOUT:
      return 24;
    case ENXIO:
    case ENODEV:
      return 68;
    default:
      return 0;
  }
}

}  // namespace

int ErrorNumberFor(int err, FileStep step) {
  if (const int device = DeviceFailure(err, step)) return device;
  switch (err) {
    case ENOENT:
      return step == FileStep::kOpen ? 53 : 76;
    case ENOTDIR:
    case ELOOP:
      return 76;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EROFS:  // a write-protected disk
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
      return 70;
    case ENOSPC:
    case EDQUOT:
      return step == FileStep::kCreate ? 67 : 61;
    case EFBIG:
      return 61;
    case EMFILE:
    case ENFILE:
      return 67;
    case ENAMETOOLONG:
      return 64;
    default:
      return Fallback(step);
  }
}

void RaiseOsError(int err, FileStep step) {
  RaiseError(ErrorNumberFor(err, step));
}

}  // namespace lum
