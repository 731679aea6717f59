/*
 * Reads the two header words and tests them against the mode's screen, leaving the caller to
 * compare the byte count with what the block really holds.
 */
#include "image/block_shape.h"

#include "image/emulated_screen.h"
#include "image/memory_image_bytes.h"

namespace lum::image {

std::optional<BlockShape> ShapeOfBlock(const std::vector<uint8_t>& block, int mode,
                                       const AdapterProfile& adapter) {
  if (block.size() < 4) return std::nullopt;
  const int row_bits = ReadWord(&block[0]);
  const int height = ReadWord(&block[2]);
  EmulatedScreen screen(mode, adapter);
  const ScreenModeInfo& info = screen.info();
  if (row_bits == 0 || height == 0 || row_bits % info.bits_per_pixel != 0) return std::nullopt;
  BlockShape shape;
  shape.width_px = row_bits / info.bits_per_pixel;
  shape.height_px = height;
  if (shape.width_px > info.width_px || height > info.height_px) return std::nullopt;
  // Each plane row is rounded up to whole bytes: 10 pixels of 2 bits make 20 bits, so 3 bytes; 5
  // rows in one plane take 4 + 15 = 19.
  shape.bytes = 4 + static_cast<size_t>(height) * info.planes * ((row_bits + 7) / 8);
  shape.whole_screen = shape.width_px == info.width_px && height == info.height_px;
  return shape;
}

}  // namespace lum::image
