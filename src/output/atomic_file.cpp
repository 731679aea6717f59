#include "output/atomic_file.h"

#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "output/error_text.h"

namespace lum {
namespace {

// A hidden name keeps at most this much of the target's name, so that it
// fits where the target's does.
constexpr size_t kNamePartBytes = 200;

// ".NAME." begins every hidden name of NAME; the owner's pid and a count
// follow: ".NAME.<pid>.<n>".
std::string HiddenPrefix(const std::string& name) {
  return "." + name.substr(0, kNamePartBytes) + ".";
}

std::string HiddenName(const std::string& name) {
  static std::atomic<unsigned> counter{0};
  return HiddenPrefix(name) + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The owner's pid of a hidden name of NAME ("<pid>.<n>" after the prefix),
// or 0 for any other entry.
pid_t OwnerOf(const std::string& entry, const std::string& prefix, bool any_case) {
  if (entry.size() < prefix.size()) return 0;
  if (any_case ? ::strncasecmp(entry.c_str(), prefix.c_str(), prefix.size()) != 0
               : entry.compare(0, prefix.size(), prefix) != 0) {
    return 0;
  }
  const std::string rest = entry.substr(prefix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string::npos || dot > 9) return 0;
  if (!AllDigits(rest.substr(0, dot)) || !AllDigits(rest.substr(dot + 1))) return 0;
  return static_cast<pid_t>(std::atoi(rest.substr(0, dot).c_str()));
}

// Nameless files can be given a name through /proc; without it, hidden names.
bool CanNameNamelessFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

bool NamelessUnsupported(int err) {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL;
}

}  // namespace

const char* WriteStepName(WriteStep step) {
  switch (step) {
    case WriteStep::kNone:
      return "done";
    case WriteStep::kCreate:
      return "creating";
    case WriteStep::kWrite:
      return "writing";
    case WriteStep::kFlush:
      return "flushing";
    case WriteStep::kClose:
      return "closing";
    case WriteStep::kRename:
      return "putting in place";
  }
  return "?";
}

std::string WriteResult::Message() const {
  return std::string(WriteStepName(step)) + ": " + (ok() ? "ok" : ErrorText(error));
}

AtomicFile::AtomicFile(int dir_fd, std::string name)
    : dir_(::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0)), name_(std::move(name)) {
  Create();
}

AtomicFile::AtomicFile(const std::filesystem::path& path) : name_(path.filename().string()) {
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  dir_ = UniqueFd(
      CurrentFileCalls().openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  Create();
}

AtomicFile::~AtomicFile() {
  fd_.Reset();
  RemoveTemporaryName();
}

void AtomicFile::Create() {
  if (!dir_.valid()) {
    Fail(WriteStep::kCreate, errno);
    return;
  }
  if (name_.empty() || name_ == "." || name_ == "..") {
    Fail(WriteStep::kCreate, EISDIR);
    return;
  }
  // A folder in the target's place would refuse only the final rename: say
  // so before anything is written.
  struct stat target {};
  if (::fstatat(dir_.get(), name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISDIR(target.st_mode)) {
    Fail(WriteStep::kCreate, EISDIR);
    return;
  }
  ClearDeadOwners();
  const FileCalls& calls = CurrentFileCalls();
  if (CanNameNamelessFiles()) {
    fd_ = UniqueFd(calls.openat(dir_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    nameless_ = fd_.valid();
    if (!nameless_ && !NamelessUnsupported(errno)) {
      Fail(WriteStep::kCreate, errno);
      return;
    }
  }
  while (!fd_.valid()) {
    temporary_ = HiddenName(name_);
    fd_ = UniqueFd(calls.openat(dir_.get(), temporary_.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd_.valid() || errno == EEXIST) continue;
    const int err = errno;
    temporary_.clear();
    Fail(WriteStep::kCreate, err);
    return;
  }
  // The umask's bits, as the system gave them to the new file.
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) {
    Fail(WriteStep::kCreate, errno);
    return;
  }
  created_mode_ = st.st_mode & 0777;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  if (const int err = ApplyPermissions()) Fail(WriteStep::kCreate, err);
}

void ClearNamesOfDeadOwners(int dir_fd, const std::string& target, bool any_case) {
  const int list_fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return;
  DIR* dir = ::fdopendir(list_fd);
  if (dir == nullptr) {
    ::close(list_fd);
    return;
  }
  const std::string prefix = HiddenPrefix(target);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): this thread alone reads the stream it opened
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = OwnerOf(entry->d_name, prefix, any_case);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH) ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// Hidden names of this target whose owner is gone: a run killed between
// naming its file and renaming it.
void AtomicFile::ClearDeadOwners() const {
  ClearNamesOfDeadOwners(dir_.get(), name_, false);
}

const WriteResult& AtomicFile::Fail(WriteStep step, int error) {
  if (status_.ok()) status_ = WriteResult{step, error != 0 ? error : EIO};
  fd_.Reset();
  RemoveTemporaryName();
  return status_;
}

// The old file's bits when it is a regular file (a link in its place is
// replaced like a missing file), else those the new file was made with.
int AtomicFile::ApplyPermissions() const {
  mode_t mode = created_mode_;
  struct stat st {};
  if (kept_mode_) {
    mode = *kept_mode_;
  } else if (::fstatat(dir_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISREG(st.st_mode)) {
    mode = st.st_mode;
  }
  if (::fchmod(fd_.get(), mode & 0777) == 0) return 0;
  // A file system that keeps no permissions keeps none of them.
  return errno == EPERM || errno == EOPNOTSUPP ? 0 : errno;
}

WriteResult AtomicFile::Write(std::span<const uint8_t> bytes) {
  if (!status_.ok()) return status_;
  if (const int err = WriteAll(fd_.get(), bytes.data(), bytes.size())) {
    return Fail(WriteStep::kWrite, err);
  }
  return status_;
}

WriteResult AtomicFile::Write(const void* bytes, size_t count) {
  return Write(std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), count));
}

WriteResult AtomicFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (!status_.ok()) return status_;
  if (const int err = WriteAllAt(fd_.get(), offset, bytes.data(), bytes.size())) {
    return Fail(WriteStep::kWrite, err);
  }
  return status_;
}

std::string AtomicFile::SelfPath() const {
  return "/proc/self/fd/" + std::to_string(fd_.get());
}

// A nameless file for a target that does not exist takes its name at once,
// so that nothing is ever left under a hidden one; false when the target
// exists (or came to exist meanwhile).
bool AtomicFile::LinkAsTarget() const {
  struct stat st {};
  if (::fstatat(dir_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    return false;
  }
  return CurrentFileCalls().linkat(AT_FDCWD, SelfPath().c_str(), dir_.get(), name_.c_str(),
                                   AT_SYMLINK_FOLLOW) == 0;
}

// Else it gets a hidden name first: a link cannot replace a name.
WriteResult AtomicFile::LinkTemporaryName() {
  const std::string self = SelfPath();
  for (;;) {
    temporary_ = HiddenName(name_);
    if (CurrentFileCalls().linkat(AT_FDCWD, self.c_str(), dir_.get(), temporary_.c_str(),
                                  AT_SYMLINK_FOLLOW) == 0) {
      return status_;
    }
    const int err = errno;
    temporary_.clear();
    if (err != EEXIST) return Fail(WriteStep::kRename, err);
  }
}

void AtomicFile::RemoveTemporaryName() {
  if (temporary_.empty() || !dir_.valid()) return;
  ::unlinkat(dir_.get(), temporary_.c_str(), 0);
  temporary_.clear();
}

WriteResult AtomicFile::Commit() {
  if (!status_.ok()) return status_;
  if (committed_) return Fail(WriteStep::kRename, EALREADY);
  const FileCalls& calls = CurrentFileCalls();
  if (const int err = ApplyPermissions()) return Fail(WriteStep::kFlush, err);
  if (calls.fsync(fd_.get()) != 0) return Fail(WriteStep::kFlush, errno);
  if (nameless_ && LinkAsTarget()) {
    if (const int err = fd_.Close()) {
      // Taken back while it is still this file: another writer may have
      // put a whole one in its place meanwhile.
      (void)UnlinkIfStill(dir_.get(), name_.c_str(), device_, inode_);
      return Fail(WriteStep::kClose, err);
    }
  } else {
    if (nameless_ && !LinkTemporaryName().ok()) return status_;
    if (const int err = fd_.Close()) return Fail(WriteStep::kClose, err);
    if (calls.renameat(dir_.get(), temporary_.c_str(), dir_.get(), name_.c_str()) != 0) {
      return Fail(WriteStep::kRename, errno);
    }
    temporary_.clear();
  }
  committed_ = true;
  // Best effort: the new file is in place either way.
  (void)calls.fsync(dir_.get());
  return status_;
}

}  // namespace lum
