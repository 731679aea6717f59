#pragma once
// The few calls of the operating system that a save makes to get its bytes
// onto the disk, behind a table that tests can replace (to make a disk fill
// up where no small file system can be mounted), and an owned descriptor, so
// that every way out of a load or a save closes its file.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace lum {

struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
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

// Writes all `count` bytes through CurrentFileCalls(); 0, or the errno of the
// failure (ENOSPC for a write that stops short without one).
int WriteAll(int fd, const uint8_t* bytes, size_t count);

// Reads until `count` bytes, the end of the file or a failure; the bytes
// read. `error` becomes the errno of a failure, else 0.
size_t ReadUpTo(int fd, uint8_t* bytes, size_t count, int& error);

}  // namespace lum
