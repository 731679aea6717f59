#include "runtime/display/frame_render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/display/font.h"
#include "runtime/display/pixel_ops.h"

namespace lum {
namespace {

// One byte of a row turned into its pixels' colour bits, leftmost first:
// for 1 bit a pixel eight pixels of 0 or 1, for 2 bits four of 0-3.
template <int kBits>
constexpr auto PixelsOfByte() {
  constexpr int kPixels = 8 / kBits;
  std::array<std::array<uint8_t, kPixels>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int i = 0; i < kPixels; ++i) {
      table[byte][i] = static_cast<uint8_t>((byte >> (8 - kBits * (i + 1))) & ((1 << kBits) - 1));
    }
  }
  return table;
}

constexpr auto kOneBit = PixelsOfByte<1>();
constexpr auto kTwoBits = PixelsOfByte<2>();

// A row of `bytes` bytes of each of `planes` stored planes: plane k gives
// bit k of eight pixels a byte. The eight pixels are one 64-bit word whose
// bytes each hold 0 or 1 before the shift, so shifting the word shifts
// every pixel on its own.
void PlanarRow(const RowLayout& rows, const VideoMemory& memory, int y, int bytes, uint8_t* out) {
  const uint8_t* plane[4] = {};
  for (int k = 0; k < rows.planes(); ++k) plane[k] = rows.Row(memory, y, k);
  for (int i = 0; i < bytes; ++i, out += 8) {
    uint64_t pixels = 0;
    for (int k = 0; k < rows.planes(); ++k) {
      uint64_t bits;
      std::memcpy(&bits, kOneBit[plane[k][i]].data(), 8);
      pixels |= bits << k;
    }
    std::memcpy(out, &pixels, 8);
  }
}

void TwoBitRow(const uint8_t* row, int bytes, uint8_t* out) {
  for (int i = 0; i < bytes; ++i, out += 4) std::memcpy(out, kTwoBits[row[i]].data(), 4);
}

void RenderGraphics(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame) {
  const RowLayout rows = RowLayoutFor(info);
  const int bytes = info.width_px * info.bits_per_pixel / 8;
  uint8_t* out = frame.pixels.data();
  for (int y = 0; y < info.height_px; ++y, out += info.width_px) {
    switch (info.bits_per_pixel) {
      case 8:
        std::memcpy(out, rows.Row(memory, y, 0), static_cast<size_t>(bytes));
        break;
      case 2:
        TwoBitRow(rows.Row(memory, y, 0), bytes, out);
        break;
      default:
        PlanarRow(rows, memory, y, bytes, out);
        break;
    }
  }
}

void RenderText(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame) {
  const int cell_w = info.cell_width_px, cell_h = info.cell_height_px;
  for (int row = 0; row < info.text_rows; ++row) {
    for (int col = 0; col < info.text_columns; ++col) {
      const size_t at = (static_cast<size_t>(row) * info.text_columns + col) * 2;
      const uint8_t* glyph = Glyph(cell_h, memory.colour[at]);
      const uint8_t attribute = memory.colour[at + 1];
      const uint8_t fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
      for (int gy = 0; gy < cell_h; ++gy) {
        uint8_t* out = &frame.pixels[static_cast<size_t>(row * cell_h + gy) * frame.width_px +
                                     static_cast<size_t>(col) * cell_w];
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
  // Every pixel is drawn below.
  frame.pixels.resize(static_cast<size_t>(frame.width_px) * frame.height_px);
  if (info.text()) {
    RenderText(memory, info, frame);
    return;
  }
  RenderGraphics(memory, info, frame);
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
