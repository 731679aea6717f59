#pragma once
// The raster of a block (block_packing.h) taken from the screen and drawn
// back, two ways: by whole plane rows, moving bytes, which the block
// operations use; and pixel by pixel through the point primitives, the
// reference that the row path must match byte for byte.
#include <cstdint>

#include "picture/block.h"
#include "picture/block_packing.h"
#include "runtime/display/display.h"

namespace lum {

// A rectangle wholly on a graphics screen.
struct BlockRect {
  int left, top, width, height;
};

// Writes every byte of the raster of `r`: height x P plane rows of
// PlaneRowBytes(Word0(width)) bytes, the bits after the last pixel 0.
void PackRows(const Display& display, const BlockRect& r, const BlockPacking& p, uint8_t* raster);
void PackPoints(const Display& display, const BlockRect& r, const BlockPacking& p, uint8_t* raster);

// Combines a raster of plane rows of `row_bytes` bytes with the screen in
// `r` by `action`; the bits of pixels outside `r` stay. Only inside
// Display::Draw.
void UnpackRows(Display& display, const BlockRect& r, const BlockPacking& p, uint32_t row_bytes,
                const uint8_t* raster, PasteAction action);
void UnpackPoints(Display& display, const BlockRect& r, const BlockPacking& p, uint32_t row_bytes,
                  const uint8_t* raster, PasteAction action);

}  // namespace lum
