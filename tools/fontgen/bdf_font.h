#pragma once
// A character-cell font in the bitmap distribution format (as pcf2bdf writes
// the X11 fonts), encoded in ISO 10646 or one of its 8-bit subsets.
#include <string>

#include "bitmap_font.h"

namespace fontgen {

// Glyphs are placed in cells of the font's bounding box, each on the font's
// baseline. Throws std::runtime_error naming the file when it cannot be read,
// is not a character-cell font up to 8 pixels wide, or has another encoding.
BitmapFont ReadBdfFont(const std::string& path);

}  // namespace fontgen
