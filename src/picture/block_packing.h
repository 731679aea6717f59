#pragma once
// The packed form of a screen rectangle, as the current mode packs it:
//
//   offset 0  word0   row width in bits of one plane: pixel width x b
//          2  height  rows
//          4  raster  the rows top to bottom; each row is P plane rows,
//                     plane 0 first, of R = ceil(word0 / 8) bytes each;
//                     pixels most significant bits first, the leftmost in
//                     the top b bits of the first byte; the bits after the
//                     last pixel are 0
//
// Words are 16-bit little-endian. b is 1, 2 or 8; P is 1, 2 or 4: with P > 1
// plane row k holds bit k of each pixel's colour number.
#include <cstdint>

#include "runtime/display/screen_modes.h"

namespace lum {

struct BlockPacking {
  int bits_per_pixel = 1;  // b
  int planes = 1;          // P

  static BlockPacking Of(const ScreenModeInfo& info) { return {info.bits_per_pixel, info.planes}; }
  uint32_t Word0(uint32_t width_px) const { return width_px * bits_per_pixel; }
  uint32_t WidthPx(uint32_t word0) const { return word0 / bits_per_pixel; }
  static uint32_t PlaneRowBytes(uint32_t word0) { return (word0 + 7) / 8; }
  // 4 + height x P x R, in 32 bits.
  uint32_t Size(uint32_t word0, uint32_t height) const {
    return 4 + height * planes * PlaneRowBytes(word0);
  }
  // The bits of a colour number that plane row `plane` keeps.
  int PlaneBits(int colour, int plane) const {
    return planes == 1 ? colour : (colour >> plane) & 1;
  }
};

inline uint16_t ReadWord(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}
inline void WriteWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Packs `count` values of `bits` bits each into bytes, most significant
// first; the tail of the last byte stays 0.
class BitPacker {
 public:
  BitPacker(uint8_t* out, int bits) : out_(out), bits_(bits) {}
  void Put(int value) {
    shift_ -= bits_;
    *out_ |= static_cast<uint8_t>((value & ((1 << bits_) - 1)) << shift_);
    if (shift_ == 0) ++out_, shift_ = 8;
  }

 private:
  uint8_t* out_;
  int bits_;
  int shift_ = 8;
};

class BitUnpacker {
 public:
  BitUnpacker(const uint8_t* in, int bits) : in_(in), bits_(bits) {}
  int Take() {
    shift_ -= bits_;
    const int value = (*in_ >> shift_) & ((1 << bits_) - 1);
    if (shift_ == 0) ++in_, shift_ = 8;
    return value;
  }

 private:
  const uint8_t* in_;
  int bits_;
  int shift_ = 8;
};

}  // namespace lum
