/*
 * Wraps the system's file calls. The thin wrappers keep the -1 and errno convention, while the
 * helpers for a whole job hand the errno back as a value. WriteAll, WriteAllAt and UnlinkIfStill
 * go through the shared table of CurrentFileCalls, so a swapped entry takes effect at their next
 * call; IsStill, ReadUpTo and UniqueFd call the system directly.
 */
#include "output/file_calls.h"

#include <sys/syscall.h>

#include <cerrno>

namespace lum {

int OpenAt(int dir_fd, const char* name, int flags, mode_t mode) {
  return ::openat(dir_fd, name, flags, mode);
}

int OpenAt2(int dir_fd, const char* name, int flags, uint64_t resolve) {
#ifdef SYS_openat2
  // The kernel's struct open_how: flags, mode, resolve.
  struct {
    uint64_t flags, mode, resolve;
  } how{static_cast<uint64_t>(flags), 0, resolve};
  return static_cast<int>(::syscall(SYS_openat2, dir_fd, name, &how, sizeof how));
#else
  (void)dir_fd, (void)name, (void)flags, (void)resolve;
  errno = ENOSYS;
  return -1;
#endif
}

int RenameAt2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
#ifdef SYS_renameat2
  return static_cast<int>(::syscall(SYS_renameat2, from_dir, from, to_dir, to, flags));
#else
  (void)from_dir, (void)from, (void)to_dir, (void)to, (void)flags;
  errno = ENOSYS;
  return -1;
#endif
}

FileCalls& CurrentFileCalls() {
  static FileCalls calls{&::write, &::fsync};
  return calls;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test a move onto itself would close the descriptor it is meant to keep.
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int UniqueFd::Close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  // Forgotten even when close fails: the number may already belong to another file, so a second
  // close could hit that one.
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

int IsStill(int dir_fd, const char* name, dev_t device, ino_t inode) {
  struct stat st {};
  // A symbolic link is judged as itself, so a link put under the name gives ESTALE even if it
  // points at the expected file.
  if (::fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return st.st_dev == device && st.st_ino == inode ? 0 : ESTALE;
}

int UnlinkIfStill(int dir_fd, const char* name, dev_t device, ino_t inode) {
  if (const int still = IsStill(dir_fd, name, device, inode); still != 0) return still;
  return CurrentFileCalls().unlinkat(dir_fd, name, 0) == 0 ? 0 : errno;
}

int WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = CurrentFileCalls().write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;  // the disk took nothing more
    // A write may take only part: of 10 bytes with 6 taken, the next turn offers the last 4.
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

int WriteAllAt(int fd, uint64_t offset, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = CurrentFileCalls().pwrite(fd, bytes, count, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return ENOSPC;
    bytes += written;
    offset += static_cast<uint64_t>(written);
    count -= static_cast<size_t>(written);
  }
  return 0;
}

size_t ReadUpTo(int fd, uint8_t* bytes, size_t count, int& error) {
  error = 0;
  size_t total = 0;
  while (total < count) {
    const ssize_t got = ::read(fd, bytes + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      break;
    }
    // End of file leaves `error` at 0 with a short total; a failure also returns the bytes read
    // before it, so callers need both values.
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  return total;
}

}  // namespace lum
