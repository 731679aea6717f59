#include "runtime/display/frame_render.h"

#include <algorithm>

#include "runtime/display/font.h"

namespace lum {
namespace {

void RenderText(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame) {
  const int cell_w = info.cell_width_px, cell_h = info.cell_height_px;
  for (int row = 0; row < info.text_rows; ++row) {
    for (int col = 0; col < info.text_columns; ++col) {
      const size_t at = (static_cast<size_t>(row) * info.text_columns + col) * 2;
      const uint8_t* glyph = Glyph(cell_h, memory.colour[at]);
      const uint8_t attribute = memory.colour[at + 1];
      const uint8_t fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
      for (int gy = 0; gy < cell_h; ++gy) {
        uint8_t* out =
            &frame.pixels[static_cast<size_t>(row * cell_h + gy) * frame.width_px + col * cell_w];
        for (int gx = 0; gx < cell_w; ++gx) out[gx] = (glyph[gy] & (0x80 >> gx)) ? fg : bg;
      }
    }
  }
}

}  // namespace

void RenderFrame(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame) {
  frame.mode = info.mode;
  frame.width_px = info.width_px;
  frame.height_px = info.height_px;
  frame.pixels.assign(static_cast<size_t>(frame.width_px) * frame.height_px, 0);
  if (info.text()) {
    RenderText(memory, info, frame);
    return;
  }
  const PixelOps ops = PixelOpsFor(info);
  uint8_t* out = frame.pixels.data();
  for (int y = 0; y < info.height_px; ++y) {
    for (int x = 0; x < info.width_px; ++x) *out++ = static_cast<uint8_t>(ops.read(memory, x, y));
  }
}

CursorBlockArea XorCursorBlockIn(VideoMemory& memory, const ScreenModeInfo& info,
                                 const PixelOps& ops, int row, int column, bool lower_half,
                                 int colour) {
  const int cell = info.cell_height_px;
  CursorBlockArea area;
  area.x_px = (column - 1) * info.cell_width_px;
  area.y_px = (row - 1) * cell + (lower_half ? cell / 2 : 0);
  area.width_px = info.cell_width_px;
  area.height_px = row * cell - area.y_px;
  for (int y = area.y_px; y < area.y_px + area.height_px; ++y) {
    for (int x = area.x_px; x < area.x_px + area.width_px; ++x) {
      ops.write(memory, x, y, ops.read(memory, x, y) ^ colour);
    }
  }
  return area;
}

}  // namespace lum
