/*
 * Loads a whole console font into memory, tells the two versions apart by their magic bytes, and
 * copies out glyph rows and the Unicode table. The cell size must be set before TakeGlyphs, which
 * uses it to step through the data. The table readers come after it, because they stop at the
 * number of glyphs already stored.
 */
#include "psf_font.h"

#include <zlib.h>

#include <stdexcept>

namespace fontgen {
namespace {

std::vector<uint8_t> ReadGzip(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  int n = 0;
  while ((n = gzread(in, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(in);
  if (n < 0) throw std::runtime_error("cannot read " + path);
  return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned first, since 0x80 or more shifted by 24 would not fit an
  // int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

void TakeGlyphs(BitmapFont& font, const std::vector<uint8_t>& b, size_t at, size_t count,
                size_t bytes_per_glyph) {
  // Rows are padded to whole bytes: width 8 takes one, width 9 two. Only the first byte of each
  // row is kept.
  const size_t row_bytes = (font.width_px + 7) / 8;
  if (at + count * bytes_per_glyph > b.size()) throw std::runtime_error("truncated font");
  for (size_t g = 0; g < count; ++g) {
    std::vector<uint8_t> rows(font.height_px);
    for (int r = 0; r < font.height_px; ++r) rows[r] = b[at + g * bytes_per_glyph + r * row_bytes];
    font.glyphs.push_back(rows);
  }
}

// Version 1: 16-bit code points, FFFFh ends a glyph's list, FFFEh begins
// sequences (skipped).
void TakeTable1(BitmapFont& font, const std::vector<uint8_t>& b, size_t at) {
  size_t glyph = 0;
  bool in_sequence = false;
  for (; at + 1 < b.size() && glyph < font.glyphs.size(); at += 2) {
    const char32_t u = b[at] | b[at + 1] << 8;
    if (u == 0xFFFF) {
      ++glyph, in_sequence = false;
    } else if (u == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      // Several code points may share a glyph; if one is listed twice, the first glyph keeps it.
      font.by_code_point.emplace(u, glyph);
    }
  }
}

// Moves `at` past the character, by at least one byte, so the caller's loop ends. C3 A9 gives 3 <<
// 6 | 29h = E9h.
char32_t DecodeUtf8(const std::vector<uint8_t>& b, size_t& at) {
  const uint8_t lead = b[at++];
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t u = extra == 3   ? lead & 0x07
               : extra == 2 ? lead & 0x0F
               : extra == 1 ? lead & 0x1F
                            : lead;
  while (extra-- > 0 && at < b.size()) u = u << 6 | (b[at++] & 0x3F);
  return u;
}

// Version 2: UTF-8, FFh ends a glyph's list, FEh begins sequences.
void TakeTable2(BitmapFont& font, const std::vector<uint8_t>& b, size_t at) {
  size_t glyph = 0;
  bool in_sequence = false;
  while (at < b.size() && glyph < font.glyphs.size()) {
    // FFh and FEh never occur in UTF-8, so they can be tested before decoding.
    if (b[at] == 0xFF) {
      ++glyph, ++at, in_sequence = false;
    } else if (b[at] == 0xFE) {
      ++at, in_sequence = true;
    } else {
      const char32_t u = DecodeUtf8(b, at);
      if (!in_sequence) font.by_code_point.emplace(u, glyph);
    }
  }
}

}  // namespace

BitmapFont ReadPsfFont(const std::string& path) {
  const std::vector<uint8_t> b = ReadGzip(path);
  BitmapFont font;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const bool has_table = b[2] & 0x02 || b[2] & 0x04;
    font.width_px = 8;
    font.height_px = b[3];
    const size_t count = b[2] & 0x01 ? 512 : 256;
    TakeGlyphs(font, b, 4, count, font.height_px);
    // The table follows the glyphs directly: 256 glyphs of 16 rows put it at 4 + 4096 = 4100.
    // Without a table by_code_point stays empty and Find returns null.
    if (has_table) TakeTable1(font, b, 4 + count * font.height_px);
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    const size_t header = Le32(b, 8), count = Le32(b, 16), glyph_bytes = Le32(b, 20);
    font.height_px = static_cast<int>(Le32(b, 24));
    font.width_px = static_cast<int>(Le32(b, 28));
    TakeGlyphs(font, b, header, count, glyph_bytes);
    if (Le32(b, 12) & 1) TakeTable2(font, b, header + count * glyph_bytes);
  } else {
    throw std::runtime_error(path + " is not a console font");
  }
  return font;
}

}  // namespace fontgen
