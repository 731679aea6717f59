#pragma once
// The calls of the operating system that put a file's bytes on the disk,
// behind a table that tests can replace (to make a disk fill up where no
// small file system can be mounted, or a rename fail), and an owned
// descriptor, so that every way out of a load or a save closes its file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace lum {

// openat(2) with its mode always given (the system's is variadic).
int OpenAt(int dir_fd, const char* name, int flags, mode_t mode);

// openat2(2) through syscall(), for a C library without the wrapper; -1 and
// ENOSYS where the kernel (or the system) lacks it. `resolve` is a mask of
// the kernel's RESOLVE_* flags, which follow (the same numbers).
int OpenAt2(int dir_fd, const char* name, int flags, uint64_t resolve);
inline constexpr uint64_t kResolveNoMagicLinks = 0x02;
inline constexpr uint64_t kResolveNoSymlinks = 0x04;
inline constexpr uint64_t kResolveBeneath = 0x08;

// renameat2(2) through syscall(), the same way; -1 and ENOSYS where it is
// lacking, EINVAL where the file system lacks a flag. The kernel's RENAME_*
// flags follow.
int RenameAt2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);
inline constexpr unsigned kRenameNoReplace = 1u << 0;
inline constexpr unsigned kRenameExchange = 1u << 1;

struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  ssize_t (*pwrite)(int fd, const void* bytes, size_t count, off_t offset) = &::pwrite;
  int (*openat)(int dir_fd, const char* name, int flags, mode_t mode) = &OpenAt;
  int (*openat2)(int dir_fd, const char* name, int flags, uint64_t resolve) = &OpenAt2;
  int (*linkat)(int from_dir, const char* from, int to_dir, const char* to, int flags) = &::linkat;
  int (*renameat)(int from_dir, const char* from, int to_dir, const char* to) = &::renameat;
  int (*renameat2)(int from_dir, const char* from, int to_dir, const char* to,
                   unsigned flags) = &RenameAt2;
  int (*unlinkat)(int dir_fd, const char* name, int flags) = &::unlinkat;
};

// The calls in use; a test may swap them and must put the old ones back.
FileCalls& CurrentFileCalls();

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  // Closes now; the errno of a failed close, else 0.
  int Close();
  void Reset() { Close(); }

 private:
  int fd_ = -1;
};

// 0 while `name` in `dir_fd` is the file of this device and inode; else the
// errno of the look, or ESTALE for another file under that name.
int IsStill(int dir_fd, const char* name, dev_t device, ino_t inode);

// Removes `name` in `dir_fd` only while it is still the file of this device
// and inode: a name that another writer has put a whole file under meanwhile
// stays. 0, or the errno of the failure (ESTALE for a file that is no longer
// the one given).
int UnlinkIfStill(int dir_fd, const char* name, dev_t device, ino_t inode);

// Writes all `count` bytes through CurrentFileCalls(); 0, or the errno of the
// failure (ENOSPC for a write that stops short without one).
int WriteAll(int fd, const uint8_t* bytes, size_t count);

// The same at `offset`, leaving the file position alone.
int WriteAllAt(int fd, uint64_t offset, const uint8_t* bytes, size_t count);

// Reads until `count` bytes, the end of the file or a failure; the bytes
// read. `error` becomes the errno of a failure, else 0.
size_t ReadUpTo(int fd, uint8_t* bytes, size_t count, int& error);

}  // namespace lum
