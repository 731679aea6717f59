#pragma once
// Memory-image files: a stretch of memory carried to disk and back.
//
//   offset  0      1      2      3      4      5      6      7 ..
//         +------+------+------+------+------+------+------+-----------+
//         | FDh  | segment     | offset      | length N    | N bytes   |
//         +------+------+------+------+------+------+------+-----------+
//                  (16-bit words little-endian; nothing follows the data)
//
// A save writes the N bytes of the current segment from the offset on. A load
// puts the data back where they were saved from, or, given an offset, at that
// offset of the current segment. The marker is written, never examined.
#include <array>
#include <cstdint>
#include <filesystem>

#include "base/cp437.h"
#include "picture/memory_space.h"

namespace lum {

struct MemoryImageHeader {
  static constexpr size_t kBytes = 7;
  static constexpr uint8_t kMarker = 0xFD;

  uint8_t marker = kMarker;
  uint16_t segment = 0;
  uint16_t offset = 0;
  uint16_t length = 0;  // N

  std::array<uint8_t, kBytes> Pack() const;
  static MemoryImageHeader Unpack(const uint8_t* bytes);  // kBytes of them
};

// Writes `name` (normalised, found on the drive rooted at `drive_root`) as
// the header and `length` bytes of memory.CurrentSegment() from `offset`. The
// new file replaces the old one whole or not at all: on a failure the
// previous copy is left as it was and the numbered error raised.
void SaveMemoryImage(const MemorySpace& memory, const std::filesystem::path& drive_root,
                     const Bytes& name, uint16_t offset, uint16_t length);

// Reads `name` into memory: with `flag` 0 at the stored segment and offset,
// otherwise at memory.CurrentSegment():`offset`. The stored N decides how
// many bytes are read; a file shorter than its header says keeps what it had
// stored and raises 54.
void LoadMemoryImage(MemorySpace& memory, const std::filesystem::path& drive_root,
                     const Bytes& name, uint16_t offset, int16_t flag);

// Without an offset: the data go back where they came from.
inline void LoadMemoryImage(MemorySpace& memory, const std::filesystem::path& drive_root,
                            const Bytes& name) {
  LoadMemoryImage(memory, drive_root, name, 0, 0);
}

}  // namespace lum
