#pragma once
// A character-cell font as the generator reads it: each glyph as the rows of
// its cell, bit 7 leftmost, found by its Unicode code point.
#include <cstdint>
#include <map>
#include <vector>

namespace fontgen {

struct BitmapFont {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // height rows of the leftmost 8 pixels
  std::map<char32_t, size_t> by_code_point;

  // The rows of the glyph for a code point; null when the font lacks it.
  const std::vector<uint8_t>* Find(char32_t code_point) const {
    const auto it = by_code_point.find(code_point);
    return it == by_code_point.end() ? nullptr : &glyphs[it->second];
  }
};

}  // namespace fontgen
