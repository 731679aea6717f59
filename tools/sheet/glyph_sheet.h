#pragma once
// A sheet of all 256 glyphs of one font height, for a person to look at:
// 16 rows of 16 cells in code order, each cell on black parted by a grey
// line, the hexadecimal digits of row and column at the edges, every pixel
// drawn as a square of four.
#include "runtime/display/display.h"

namespace lum {

inline constexpr int kSheetScale = 4;

// A frame (mode 0, its own palette) of the sheet for cells of `height_px`
// rows, one of kFontHeights_px.
Frame GlyphSheet(int height_px);

}  // namespace lum
