/*
 * Loads a memory image in a fixed order: find and lock the file, read the header, choose the
 * destination, check the whole range, then copy the data in chunks. Nothing is stored until the
 * range has passed. A shortfall in the data comes back as a value, not raised on the spot, so that
 * the file is closed before the error goes out.
 */
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "drive/drive_lookup.h"
#include "drive/file_io.h"
#include "drive/file_names.h"
#include "drive/os_errors.h"
#include "picture/memory_image.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {

constexpr size_t kChunkBytes = 4096;

// Opened for reading; others may go on reading it, but no save may write it
// meanwhile.
UniqueFd OpenForLoad(DriveFile file) {
  if (!file.exists) RaiseError(ErrorNumber::kFileNotFound);
  UniqueFd fd = std::move(file.fd);
  // The lock is tried without waiting: a conflicting holder refuses the load at once, while any
  // other locking failure is passed over and the load goes on without a lock.
  if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
    RaiseOsError(errno, FileStep::kLock);
  }
  return fd;
}

// Reads `count` bytes to segment:offset chunk by chunk, so that what arrived
// before a shortfall is stored; nothing, or the error of the shortfall.
std::optional<ErrorNumber> ReadInto(int fd, MemorySpace& memory, uint16_t segment, uint16_t offset,
                                    uint32_t count) {
  uint8_t chunk[kChunkBytes];
  for (uint32_t done = 0; done < count;) {
    const size_t wanted = std::min<size_t>(kChunkBytes, count - done);
    int err = 0;
    const size_t got = ReadUpTo(fd, chunk, wanted, err);
    // Stored before the shortfall test, so a partial chunk is kept. For N = 5000 with 4500 bytes
    // present, the first pass stores 4096, the second asks for 904, stores 404 and returns the
    // error. The sum fits 16 bits because the caller has checked the range.
    memory.Store(segment, static_cast<uint16_t>(offset + done), chunk, static_cast<uint32_t>(got));
    done += static_cast<uint32_t>(got);
    if (got < wanted)
      return err ? ErrorNumberFor(err, FileStep::kRead) : ErrorNumber::kWrongFileAccessMode;
  }
  return std::nullopt;
}

}  // namespace

void LoadMemoryImage(MemorySpace& memory, const std::filesystem::path& drive_root,
                     const Bytes& name, uint16_t offset, int16_t flag) {
  const Bytes full_path = NormaliseFileName(name);
  UniqueFd fd = OpenForLoad(FindOnDrive(drive_root, full_path, DriveAccess::kRead));
  uint8_t head[MemoryImageHeader::kBytes];
  int err = 0;
  if (ReadUpTo(fd.get(), head, sizeof head, err) < sizeof head) {
    fd.Close();
    RaiseError(err ? ErrorNumberFor(err, FileStep::kRead) : ErrorNumber::kWrongFileAccessMode);
  }
  const MemoryImageHeader header = MemoryImageHeader::Unpack(head);
  // Any nonzero flag redirects both halves of the address; the stored segment is never paired with
  // the given offset.
  const uint16_t segment = flag != 0 ? memory.CurrentSegment() : header.segment;
  const uint16_t target = flag != 0 ? offset : header.offset;
  memory.CheckRange(segment, target, header.length);
  const auto shortfall = ReadInto(fd.get(), memory, segment, target, header.length);
  fd.Close();
  if (shortfall) RaiseError(*shortfall);
}

}  // namespace lum
