// Blocks pixel by pixel through the point primitives: slow, but plainly
// what the packing says, so the row path is held to it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "picture/block_raster.h"

namespace lum {
namespace {

// The result for kInverseCopy is cut to the colour's bits, as ~ also sets every higher bit: with
// 16 colours the mask is 15, and block 5 over any screen colour gives 10. An action outside the
// listed ones leaves the screen colour as it was.
int Combine(PasteAction action, int screen, int block, int mask) {
  switch (action) {
    case PasteAction::kOr:
      return screen | block;
    case PasteAction::kAnd:
      return screen & block;
    case PasteAction::kInverseCopy:
      return ~block & mask;
    case PasteAction::kCopy:
      return block;
    case PasteAction::kXor:
      return screen ^ block;
  }
  return screen;
}

}  // namespace

void PackPoints(const Display& display, const BlockRect& r, const BlockPacking& p,
                uint8_t* raster) {
  const uint32_t row_bytes = BlockPacking::PlaneRowBytes(p.Word0(r.width));
  // BitPacker only ORs bits in, so the raster has to start at 0. This also leaves the bits after
  // the last pixel 0.
  std::memset(raster, 0, static_cast<size_t>(row_bytes) * p.planes * r.height);
  for (int y = 0; y < r.height; ++y) {
    for (int plane = 0; plane < p.planes; ++plane) {
      // A new packer for each plane row starts again at the top bit of a byte, even where the row
      // before ended partway through one.
      BitPacker out(raster, p.bits_per_pixel);
      for (int x = 0; x < r.width; ++x) {
        out.Put(p.PlaneBits(display.PixelAt(r.left + x, r.top + y), plane));
      }
      raster += row_bytes;
    }
  }
}

void UnpackPoints(Display& display, const BlockRect& r, const BlockPacking& p, uint32_t row_bytes,
                  const uint8_t* raster, PasteAction action) {
  const int mask = display.mode().colours - 1;
  std::vector<int> colours(r.width);
  for (int y = 0; y < r.height; ++y) {
    // The planes are ORed into the colours below, so what the previous row left must go first.
    std::fill(colours.begin(), colours.end(), 0);
    for (int plane = 0; plane < p.planes; ++plane) {
      BitUnpacker in(raster, p.bits_per_pixel);
      // With one plane the value taken is the whole colour number; with several it is bit `plane`
      // of it. Bits 1, 0, 1, 0 from planes 0 to 3 make colour 5.
      const int shift = p.planes == 1 ? 0 : plane;
      for (int x = 0; x < r.width; ++x) colours[x] |= in.Take() << shift;
      raster += row_bytes;
    }
    for (int x = 0; x < r.width; ++x) {
      const int screen = display.PixelAt(r.left + x, r.top + y);
      display.SetPixel(r.left + x, r.top + y, Combine(action, screen, colours[x], mask) & mask);
    }
  }
}

}  // namespace lum
