/*
 * Swaps the cursor block's pixels with the saved ones row by row, so a second swap restores them;
 * the shown flag stops a repeated call from undoing the first.
 */
#include "host/frame.h"

#include <algorithm>

namespace lum {

void ShowCursorBlock(Frame& frame, bool shown) {
  if (!frame.cursor_block || frame.cursor_block->shown == shown) return;
  CursorBlockArea& area = *frame.cursor_block;
  for (int y = 0; y < area.height_px; ++y) {
    uint8_t* row = &frame.pixels[static_cast<size_t>(area.y_px + y) * frame.width_px + area.x_px];
    std::swap_ranges(row, row + area.width_px, &area.other[static_cast<size_t>(y) * area.width_px]);
  }
  area.shown = shown;
}

}  // namespace lum
