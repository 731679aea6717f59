#pragma once
// The character shapes of code page 437 for text on the screen: cells 8
// pixels wide and 8, 14 or 16 rows high, one byte a row, bit 7 leftmost.
// The data are made at build time from freely licensed console fonts, with
// the shades, box-drawing and block characters drawn by our own generator.
#include <cstdint>

namespace lum {

// The rows of a glyph for a cell of this height: the 8-row font up to 8
// rows, the 14-row font up to 14, the 16-row font above; `cell_height_px`
// rows may be read (rows past the font's height read 0).
const uint8_t* Glyph(int cell_height_px, uint8_t code);

// The font heights there are.
inline constexpr int kFontHeights_px[] = {8, 14, 16};

}  // namespace lum
