#include "output/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>

#include "output/error_text.h"
#include "output/stop_signals.h"

namespace lum {
namespace {

constexpr size_t kBufferBytes = size_t{64} * 1024;

// What a stream's write gives when a stop signal came while its reader
// took nothing (WaitForRoomOrStop's): the run ends as a stop does, this
// output without the rest.
constexpr int kStopped = ECANCELED;

// How often a pipe that has no reader yet is opened again.
constexpr int kReaderLookMs = 50;

// A new file and a stream are written with the system's own calls; the
// tests' table of file calls (CurrentFileCalls) is the replacing writer's
// and the picture files'. A pipe is written without blocking (see
// OpenPipe), waiting for room or for a stop signal.
int WriteOutAt(int fd, const uint8_t* bytes, size_t size, int64_t offset) {
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = WaitForRoomOrStop(fd, -1); error != 0) return error;
      continue;
    }
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

[[noreturn]] void Refuse(const std::string& name, int error) {
  throw OutputError(name + ": " + ErrorText(error));
}

// /dev/stdout, /dev/fd/N, /proc/self/fd/N and the like stand for a file the
// process holds already: written through, never replaced (a rename would
// put a file in place of the system's own link).
bool StandsForAnOpenFile(const std::string& name) {
  std::error_code ec;
  const std::string path = std::filesystem::absolute(name, ec).lexically_normal().string();
  if (path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0) return true;
  if (!std::filesystem::is_symlink(name, ec)) return false;
  const std::string target = std::filesystem::read_symlink(name, ec).string();
  return target.rfind("/proc/", 0) == 0 || target.rfind("/dev/", 0) == 0;
}

// A named pipe is opened without blocking, so that a reader that never
// comes does not hold off a stop: -1 and errno, or -1 and kStopped.
int OpenPipe(const std::string& name) {
  for (;;) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || (errno != ENXIO && errno != EINTR)) return fd;
    // No reader yet.
    if (const int error = WaitForRoomOrStop(-1, kReaderLookMs); error != 0) {
      errno = error;
      return -1;
    }
  }
}

}  // namespace

OutputFile::OutputFile(std::string name, RunFailure* failure, Shown shown)
    : name_(std::move(name)), failure_(failure ? failure : &own_failure_) {
  buffer_.reserve(kBufferBytes);
  struct stat st {};
  const bool exists = ::stat(name_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) Refuse(name_, errno);
  if (!exists && shown == Shown::kAsItGrows && OpenNew()) return;
  if (exists && S_ISDIR(st.st_mode)) Refuse(name_, EISDIR);
  if (exists && (!S_ISREG(st.st_mode) || StandsForAnOpenFile(name_))) {
    // A pipe, a terminal, /dev/null: never replaced by a file. A regular
    // file behind /dev/stdout is added to where its holder left it.
    kind_ = Kind::kStream;
    const int append = S_ISREG(st.st_mode) ? O_APPEND : 0;
    fd_ = UniqueFd(S_ISFIFO(st.st_mode) ? OpenPipe(name_)
                                        : ::open(name_.c_str(), O_WRONLY | O_CLOEXEC | append));
    // Stopped before its reader came: the run ends at the program's first
    // wait, and this output takes nothing.
    if (!fd_.valid() && errno == kStopped) stopped_ = true;
    if (!fd_.valid() && !stopped_) Refuse(name_, errno);
    return;
  }
  // A file the user may not write is not replaced behind their back.
  if (::access(name_.c_str(), W_OK) != 0 && errno != ENOENT) Refuse(name_, errno);
  kind_ = Kind::kReplace;
  replacement_ = std::make_unique<AtomicFile>(std::filesystem::path(name_));
  if (const WriteResult r = replacement_->status(); !r.ok()) Refuse(name_, r.error);
}

// Made in its folder's descriptor, so that a failed run removes this file
// and no other: the folder may be renamed, the name taken by another run.
bool OutputFile::OpenNew() {
  const std::filesystem::path path(name_);
  const std::string base = path.filename().string();
  if (base.empty()) Refuse(name_, EISDIR);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  folder_ = UniqueFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.valid()) Refuse(name_, errno);
  fd_ = UniqueFd(
      ::openat(folder_.get(), base.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd_.valid()) {
    const int error = errno;
    folder_.Reset();
    if (error != EEXIST) Refuse(name_, error);
    return false;  // made meanwhile, or a dangling link: replaced like a file
  }
  struct stat st {};
  if (::fstat(fd_.get(), &st) != 0) {
    const int error = errno;
    fd_.Reset();
    (void)::unlinkat(folder_.get(), base.c_str(), 0);
    Refuse(name_, error);
  }
  base_ = base;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return true;
}

OutputFile::~OutputFile() {
  Abandon();
}

void OutputFile::Fail(int error) {
  if (error == kStopped) {
    stopped_ = true;  // not a failure: the run is ending on a stop signal
    return;
  }
  if (!failed_) failure_->ReportFile(name_, error);
  failed_ = true;
}

int OutputFile::WriteOut(const uint8_t* bytes, size_t size) {
  if (replacement_) return replacement_->Write(bytes, size).error;
  return WriteOutAt(fd_.get(), bytes, size, -1);
}

bool OutputFile::PushBuffer() {
  if (buffer_.empty()) return true;
  const int error = WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (error != 0) Fail(error);
  return error == 0;
}

// Never allocates: the buffer was reserved whole at the start, so a writer
// on the tick handler or a full memory cannot throw here.
void OutputFile::Write(const void* bytes, size_t size) {
  if (done_ || stopped_ || failed()) return;
  const auto* b = static_cast<const uint8_t*>(bytes);
  if (buffer_.size() + size > kBufferBytes && !PushBuffer()) return;
  if (size >= kBufferBytes) {
    if (const int error = WriteOut(b, size); error != 0) Fail(error);
    return;
  }
  buffer_.insert(buffer_.end(), b, b + size);
}

void OutputFile::Flush() {
  if (done_ || stopped_ || failed()) return;
  PushBuffer();
}

void OutputFile::WriteAt(uint64_t offset, const void* bytes, size_t size) {
  if (done_ || stopped_ || failed() || kind_ == Kind::kStream || !PushBuffer()) return;
  const auto* b = static_cast<const uint8_t*>(bytes);
  const int error = replacement_ ? replacement_->WriteAt(offset, {b, size}).error
                                 : WriteOutAt(fd_.get(), b, size, static_cast<int64_t>(offset));
  if (error != 0) Fail(error);
}

bool OutputFile::InsertAtStart(uint64_t bytes) {
  if (done_ || failed() || kind_ == Kind::kStream || !PushBuffer()) return false;
  const int fd = replacement_ ? replacement_->descriptor() : fd_.get();
#ifdef FALLOC_FL_INSERT_RANGE
  if (::fallocate(fd, FALLOC_FL_INSERT_RANGE, 0, static_cast<off_t>(bytes)) == 0) return true;
  if (errno != EOPNOTSUPP && errno != EINVAL) {
    Fail(errno);
    return false;
  }
#endif
  // A file system that cannot insert (tmpfs): the bytes moved from the end
  // backwards, a block at a time, read through a reading descriptor of the
  // same file.
  struct stat st {};
  const UniqueFd reading(
      ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
  if (!reading.valid() || ::fstat(fd, &st) != 0) {
    Fail(errno);
    return false;
  }
  constexpr size_t kBlock = size_t{1} << 20;
  const std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kBlock]);
  if (!block) {
    Fail(ENOMEM);
    return false;
  }
  for (auto end = static_cast<uint64_t>(st.st_size); end > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, end));
    end -= n;
    for (size_t got = 0; got < n;) {
      const ssize_t r =
          ::pread(reading.get(), block.get() + got, n - got, static_cast<off_t>(end + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        Fail(r < 0 ? errno : EIO);
        return false;
      }
      got += static_cast<size_t>(r);
    }
    if (const int error = WriteOutAt(fd, block.get(), n, static_cast<int64_t>(end + bytes))) {
      Fail(error);
      return false;
    }
  }
  std::fill_n(block.get(), kBlock, uint8_t{0});
  for (uint64_t at = 0; at < bytes; at += kBlock) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlock, bytes - at));
    if (const int error = WriteOutAt(fd, block.get(), n, static_cast<int64_t>(at))) {
      Fail(error);
      return false;
    }
  }
  return true;
}

void OutputFile::Finish() {
  if (done_) return;
  // A stream cut short by a stop (now or before) is closed as it is.
  if (failed() || !PushBuffer() || stopped_) return Abandon();
  if (replacement_) {
    if (const WriteResult r = replacement_->Commit(); !r.ok()) Fail(r.error);
  } else {
    if (kind_ == Kind::kNew && ::fsync(fd_.get()) != 0) Fail(errno);
    if (const int error = fd_.Close(); error != 0) Fail(error);
  }
  if (failed_) return Abandon();
  done_ = true;
}

void OutputFile::Abandon() {
  if (done_) return;
  done_ = true;
  replacement_.reset();  // the target as it was, nothing beside it
  fd_.Reset();
  if (kind_ == Kind::kNew && folder_.valid()) {
    (void)UnlinkIfStill(folder_.get(), base_.c_str(), device_, inode_);
  }
}

}  // namespace lum
