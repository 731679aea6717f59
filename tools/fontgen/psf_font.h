#pragma once
// A console font in the PC screen font format (versions 1 and 2, gzipped or
// not) with its Unicode table: glyph rows as bytes, bit 7 leftmost.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct PsfFont {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // height rows of the leftmost 8 pixels
  std::map<char32_t, size_t> by_code_point;

  // The rows of the glyph for a code point; null when the font lacks it.
  const std::vector<uint8_t>* Find(char32_t code_point) const;
};

// Throws std::runtime_error naming the file when it cannot be read.
PsfFont ReadPsfFont(const std::string& path);

}  // namespace fontgen
