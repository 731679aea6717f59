/*
 * Draws the glyphs of one font height into a single frame, as a 17 by 17 grid whose first row and
 * column hold the hexadecimal labels. Labels and glyphs go through the same drawing lambda and
 * differ only in place and colours.
 */
#include "sheet/glyph_sheet.h"

#include "runtime/display/font.h"

namespace lum {
namespace {

enum Colour : uint8_t { kLine, kCell, kInk, kLabel };

}  // namespace

Frame GlyphSheet(int height_px) {
  // The extra pixel is the grid line before each cell; for height 16 the sheet is 616 by 1160
  // pixels.
  const int pitch_x = 8 + 1, pitch_y = height_px + 1;
  // One label column and one label row, then 16 cells each way.
  const int width = (17 * pitch_x + 1) * kSheetScale, height = (17 * pitch_y + 1) * kSheetScale;
  Frame frame;
  frame.width_px = width;
  frame.height_px = height;
  // Everything starts as line colour, and the cells leave the gaps that become the grid.
  frame.pixels.assign(static_cast<size_t>(width) * height, kLine);
  frame.palette[kLine] = {80, 80, 80};
  frame.palette[kCell] = {0, 0, 0};
  frame.palette[kInk] = {255, 255, 255};
  frame.palette[kLabel] = {255, 200, 64};
  const auto draw = [&](int cell_x, int cell_y, uint8_t code, Colour ink, Colour paper) {
    const uint8_t* rows = Glyph(height_px, code);
    for (int y = 0; y < height_px; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The highest bit is the leftmost pixel.
        const Colour c = rows[y] & (0x80 >> x) ? ink : paper;
        const int left = (cell_x * pitch_x + 1 + x) * kSheetScale;
        const int top = (cell_y * pitch_y + 1 + y) * kSheetScale;
        for (int dy = 0; dy < kSheetScale; ++dy) {
          for (int dx = 0; dx < kSheetScale; ++dx) {
            frame.pixels[static_cast<size_t>(top + dy) * width + left + dx] = c;
          }
        }
      }
    }
  };
  const char* const kHex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    draw(i + 1, 0, static_cast<uint8_t>(kHex[i]), kLabel, kLine);
    draw(0, i + 1, static_cast<uint8_t>(kHex[i]), kLabel, kLine);
    // The row is the high digit: code 0x41 lands in column 2, row 5.
    for (int j = 0; j < 16; ++j) draw(j + 1, i + 1, static_cast<uint8_t>(16 * i + j), kInk, kCell);
  }
  return frame;
}

}  // namespace lum
