#include "picture/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "picture/file_io.h"
#include "picture/os_errors.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// Locks that the file system cannot keep do not stop a load or a save.
bool LockRefused(int err) {
  return err == EWOULDBLOCK || err == EAGAIN;
}

// The existing target, opened for writing (so that a read-only file refuses
// the save as it always did) and locked; its permissions go to the new file.
UniqueFd HoldTarget(const DriveFile& target, mode_t& mode) {
  mode = 0666;
  if (!target.exists) return UniqueFd();
  UniqueFd fd(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) RaiseOsError(errno, FileStep::kCreate);
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && LockRefused(errno)) {
    RaiseOsError(errno, FileStep::kLock);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0) mode = st.st_mode & 07777;
  return fd;
}

// A temporary file beside the target, removed again unless it was put in
// place. Its name begins with a dot, which no normalised name does.
class TemporaryFile {
 public:
  TemporaryFile(const DriveFile& target, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
      path_ = target.folder / ("." + target.path.filename().string() + "." +
                               std::to_string(::getpid()) + "." + std::to_string(counter++));
      fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (fd_.valid()) break;
      if (errno != EEXIST) RaiseOsError(errno, FileStep::kCreate);
    }
    ::fchmod(fd_.get(), mode);  // the old file's permissions, whatever the umask
  }
  ~TemporaryFile() {
    fd_.Reset();
    if (!placed_) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(const std::vector<uint8_t>& bytes) {
    if (const int err = WriteAll(fd_.get(), bytes.data(), bytes.size())) Fail(err);
    if (CurrentFileCalls().fsync(fd_.get()) != 0) Fail(errno);
    if (const int err = fd_.Close()) Fail(err);
  }

  void PutInPlaceOf(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) Fail(errno);
    placed_ = true;
  }

 private:
  [[noreturn]] static void Fail(int err) { RaiseOsError(err, FileStep::kWrite); }

  fs::path path_;
  UniqueFd fd_;
  bool placed_ = false;
};

void SyncFolder(const fs::path& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());  // best effort: the rename is done either way
}

}  // namespace

void ReplaceFile(const DriveFile& target, const std::vector<uint8_t>& bytes) {
  mode_t mode = 0666;
  UniqueFd held = HoldTarget(target, mode);
  TemporaryFile temporary(target, mode);
  temporary.Write(bytes);
  temporary.PutInPlaceOf(target.path);
  SyncFolder(target.folder);
}

}  // namespace lum
