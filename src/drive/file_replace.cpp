#include "drive/file_replace.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "drive/os_errors.h"
#include "output/atomic_file.h"

namespace lum {
namespace {

// Locks that the file system cannot keep do not stop a load or a save.
bool LockRefused(int err) {
  return err == EWOULDBLOCK || err == EAGAIN;
}

// The step of a save that a failure of the writer belongs to: a name that the
// folder has no room for is a file that could not be created.
FileStep StepOf(const WriteResult& result) {
  if (result.step == WriteStep::kCreate) return FileStep::kCreate;
  if (result.step == WriteStep::kRename && (result.error == ENOSPC || result.error == EDQUOT)) {
    return FileStep::kCreate;
  }
  return FileStep::kWrite;
}

void Check(const WriteResult& result) {
  if (!result.ok()) RaiseOsError(result.error, StepOf(result));
}

}  // namespace

void ReplaceFile(const DriveFile& target, const std::vector<uint8_t>& bytes) {
  // The existing target was opened for writing (so that a read-only file
  // refuses the save); it is locked, and its permissions go to the new file.
  struct stat st {};
  if (target.exists) {
    if (::flock(target.fd.get(), LOCK_EX | LOCK_NB) != 0 && LockRefused(errno)) {
      RaiseOsError(errno, FileStep::kLock);
    }
    if (::fstat(target.fd.get(), &st) != 0) RaiseOsError(errno, FileStep::kCreate);
  }
  AtomicFile file(target.folder_fd.get(), target.name);
  if (target.exists) file.KeepPermissions(st.st_mode);
  Check(file.status());
  Check(file.Write(bytes.data(), bytes.size()));
  Check(file.Commit());
}

}  // namespace lum
