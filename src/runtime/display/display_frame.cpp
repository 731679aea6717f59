// The screen for presentation: a consistent copy taken under the lock, turned
// into pixels after it is released so drawing is never held up for long.
#include "runtime/display/display.h"
#include "runtime/display/frame_render.h"

namespace lum {

void Display::CopyFrame(Frame& frame) const {
  auto snapshot = std::make_unique<VideoMemory>();
  ScreenModeInfo info;
  PixelOps ops;
  std::optional<XorBlock> block;
  {
    std::lock_guard guard(lock_);
    *snapshot = *memory_;
    info = info_;
    frame.palette = palette_;
    frame.version = version_;
    frame.cursor_visible = info_.text();
    frame.cursor_row = cursor_row_;
    frame.cursor_column = cursor_column_;
    ops = ops_;
    // A block that anything was drawn over since is not blinked.
    if (xor_block_ && xor_block_->version == version_) block = xor_block_;
  }
  RenderFrame(*snapshot, info, frame);
  frame.cursor_block.reset();
  if (!block) return;
  // The copy is ours: taking the block out of it gives the pixels under it.
  CursorBlockArea area = XorCursorBlockIn(*snapshot, info, ops, block->row, block->column,
                                          block->lower_half, block->colour);
  area.other.reserve(static_cast<size_t>(area.width_px) * area.height_px);
  for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
    for (int x = area.x_px; x < area.x_px + area.width_px; ++x) {
      area.other.push_back(static_cast<uint8_t>(ops.read(*snapshot, x, y)));
    }
  }
  frame.cursor_block = std::move(area);
}

}  // namespace lum
