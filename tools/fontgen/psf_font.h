#pragma once
// A console font in the PC screen font format (versions 1 and 2, gzipped or
// not) with its Unicode table: glyph rows as bytes, bit 7 leftmost.
#include <string>

#include "bitmap_font.h"

namespace fontgen {

// Throws std::runtime_error naming the file when it cannot be read.
BitmapFont ReadPsfFont(const std::string& path);

}  // namespace fontgen
