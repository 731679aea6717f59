/*
 * Supplies the pixel read and write functions of a screen mode and the row geometry for whole-row
 * work. The layout selects a template instance with its bank count, row length and bit width or
 * plane list fixed at compile time, and the caller gets plain function pointers to it. PixelOpsFor
 * and RowLayoutFor describe the same bytes in two ways, so a layout changed in one must change in
 * the other.
 */
#include "runtime/display/pixel_ops.h"

namespace lum {
namespace {

// Interleaved banks of 8 KB: row y lives in bank y mod kBanks.
template <int kBanks, int kRowBytes, int kBits>
struct Banked {
  // With two banks, 80-byte rows and 2 bits a pixel, (5, 3) lies at 8192 x 1 + 80 x 1 + 1 = 8273.
  static size_t At(int x, int y) {
    return 8'192 * (y % kBanks) + kRowBytes * (y / kBanks) + x / (8 / kBits);
  }
  // The leftmost pixel takes the top bits: at 2 bits a pixel, x = 0 shifts by 6 and x = 3 by 0.
  static int Shift(int x) { return 8 - kBits - kBits * (x % (8 / kBits)); }
  static constexpr int kMask = (1 << kBits) - 1;

  template <size_t N>
  static int Read(const std::array<uint8_t, N>& bytes, int x, int y) {
    return (bytes[At(x, y)] >> Shift(x)) & kMask;
  }
  template <size_t N>
  static void Write(std::array<uint8_t, N>& bytes, int x, int y, int colour) {
    uint8_t& byte = bytes[At(x, y)];
    const int shift = Shift(x);
    // Clears the pixel's own bits before setting them, so its neighbours in the byte survive.
    // Masking the colour keeps an oversized value from spilling into them.
    byte = static_cast<uint8_t>((byte & ~(kMask << shift)) | ((colour & kMask) << shift));
  }
};

template <class B>
int ReadColourBank(const VideoMemory& m, int x, int y) {
  return B::Read(m.colour, x, y);
}
template <class B>
void WriteColourBank(VideoMemory& m, int x, int y, int c) {
  B::Write(m.colour, x, y, c);
}
template <class B>
int ReadMonoBank(const VideoMemory& m, int x, int y) {
  return B::Read(m.mono, x, y);
}
template <class B>
void WriteMonoBank(VideoMemory& m, int x, int y, int c) {
  B::Write(m.mono, x, y, c);
}

// Planar modes: colour bit i lives in display plane kPlanes[i].
template <int kRowBytes, int... kPlanes>
int ReadPlanar(const VideoMemory& m, int x, int y) {
  const size_t at = kRowBytes * y + x / 8;
  const int shift = 7 - x % 8;
  // The counter follows the order of the plane list, not the plane numbers: with planes 0 and 2,
  // plane 2 supplies colour bit 1. The comma fold runs left to right, which keeps bits and planes
  // paired.
  int colour = 0, bit = 0;
  ((colour |= ((m.planes[kPlanes][at] >> shift) & 1) << bit++), ...);
  return colour;
}

template <int kRowBytes, int... kPlanes>
void WritePlanar(VideoMemory& m, int x, int y, int colour) {
  const size_t at = kRowBytes * y + x / 8;
  const uint8_t mask = static_cast<uint8_t>(0x80 >> (x % 8));
  // Planes whose colour bit is 0 are cleared, so the old colour leaves no bits behind. Colour bits
  // beyond the plane list are ignored.
  int bit = 0;
  ((m.planes[kPlanes][at] =
        (colour >> bit++) & 1 ? m.planes[kPlanes][at] | mask : m.planes[kPlanes][at] & ~mask),
   ...);
}

int ReadLinear(const VideoMemory& m, int x, int y) {
  return m.planes[0][320 * y + x];
}
void WriteLinear(VideoMemory& m, int x, int y, int c) {
  m.planes[0][320 * y + x] = static_cast<uint8_t>(c);
}

template <class B>
PixelOps Colour() {
  return {&ReadColourBank<B>, &WriteColourBank<B>};
}

}  // namespace

PixelOps PixelOpsFor(const ScreenModeInfo& info) {
  switch (info.layout) {
    case MemoryLayout::kText:
      return {};
    case MemoryLayout::kCga2Bit:
      return Colour<Banked<2, 80, 2>>();
    case MemoryLayout::kCga1Bit:
      return Colour<Banked<2, 80, 1>>();
    case MemoryLayout::kMono640x400:
      return Colour<Banked<4, 80, 1>>();
    case MemoryLayout::kMono720x348:
      return {&ReadMonoBank<Banked<4, 90, 1>>, &WriteMonoBank<Banked<4, 90, 1>>};
    case MemoryLayout::kPlanar16:
      if (info.row_bytes == 40) return {&ReadPlanar<40, 0, 1, 2, 3>, &WritePlanar<40, 0, 1, 2, 3>};
      return {&ReadPlanar<80, 0, 1, 2, 3>, &WritePlanar<80, 0, 1, 2, 3>};
    case MemoryLayout::kPlanar4:
      return {&ReadPlanar<80, 0, 2>, &WritePlanar<80, 0, 2>};
    case MemoryLayout::kSinglePlane:
      return {&ReadPlanar<80, 0>, &WritePlanar<80, 0>};
    case MemoryLayout::kLinear:
      return {&ReadLinear, &WriteLinear};
  }
  return {};
}

RowLayout RowLayoutFor(const ScreenModeInfo& info) {
  RowLayout r;
  r.bits_per_pixel_ = info.bits_per_pixel;
  r.planes_ = info.planes;
  r.row_bytes_ = static_cast<size_t>(info.row_bytes);
  switch (info.layout) {
    case MemoryLayout::kCga2Bit:
    case MemoryLayout::kCga1Bit:
      // Mask and shift stand for the remainder and quotient by the bank count, which must be a
      // power of two. With mask 3 and shift 2, row 6 is in bank 2 at row 1 of that bank.
      r.where_ = RowLayout::Where::kColour, r.bank_mask_ = 1, r.bank_shift_ = 1,
      r.bank_bytes_ = 8'192;
      break;
    case MemoryLayout::kMono640x400:
      r.where_ = RowLayout::Where::kColour, r.bank_mask_ = 3, r.bank_shift_ = 2,
      r.bank_bytes_ = 8'192;
      break;
    case MemoryLayout::kMono720x348:
      r.where_ = RowLayout::Where::kMono, r.bank_mask_ = 3, r.bank_shift_ = 2,
      r.bank_bytes_ = 8'192;
      break;
    case MemoryLayout::kPlanar4:
      // Stored plane 1 is display plane 2, matching the plane list in PixelOpsFor.
      r.display_plane_ = {0, 2, 0, 2};
      break;
    case MemoryLayout::kText:
    case MemoryLayout::kPlanar16:
    case MemoryLayout::kSinglePlane:
    case MemoryLayout::kLinear:
      break;
  }
  return r;
}

}  // namespace lum
