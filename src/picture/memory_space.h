#pragma once
// Memory as the memory-image files address it: a 16-bit segment and a 16-bit
// offset, byte address = segment x 16 + offset, as on the 8086. Two areas can
// be reached:
//
//   20000h ..  2FFFFh   the picture array (segment 2000h, offset 0 = byte 0)
//   A0000h ..  AFFFFh   display memory, segment A000h (graphics modes 7-13)
//   B0000h ..  B7FFFh   display memory, segment B000h (mode 3)
//   B8000h ..  BFFFFh   display memory, segment B800h (modes 1, 2, 4, text)
//
// Everything else (the default segment, the system's own data, among it) is
// refused with error 5 before a byte moves. A transfer whose offset + count
// passes 65,536 is refused the same way. Display memory that the current
// mode does not map behaves as on the PC's bus: a byte stored there is lost
// and a byte fetched from there reads FFh.
#include <cstdint>

#include "picture/picture_array.h"
#include "runtime/display/display.h"

namespace lum {

class MemorySpace {
 public:
  // The segment of the system's own data.
  static constexpr uint16_t kDefaultSegment = 0x1D5A;

  MemorySpace(PictureArray& array, Display& display) : array_(array), display_(display) {}

  uint16_t CurrentSegment() const { return current_; }
  void SetMemorySegment(uint16_t segment) { current_ = segment; }
  void SetMemorySegment() { current_ = kDefaultSegment; }  // back to the default

  // Error 5 unless all `count` bytes from segment:offset can be reached.
  void CheckRange(uint16_t segment, uint16_t offset, uint32_t count) const;
  // Copies in and out; the range must have passed CheckRange.
  void Store(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint32_t count);
  void Fetch(uint16_t segment, uint16_t offset, uint8_t* bytes, uint32_t count) const;

 private:
  PictureArray& array_;
  Display& display_;
  uint16_t current_ = kDefaultSegment;
};

}  // namespace lum
