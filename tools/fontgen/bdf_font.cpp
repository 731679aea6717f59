/*
 * Parses a BDF font line by line, as a keyword and its fields, and turns each encoded glyph into
 * cell rows found by code point. ReadBdfFont gathers the font-wide values and hands over to
 * ReadGlyph at each STARTCHAR. Both pull from one Reader, so ReadGlyph must consume everything
 * through ENDCHAR for the outer loop to resume at the right line. Size, ascent, descent and
 * charset must precede the first glyph, because they fix its place and its meaning.
 */
#include "bdf_font.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fontgen {
namespace {

struct Reader {
  std::ifstream in;
  std::string path;
  int line_number = 0;

  bool Next(std::string& keyword, std::istringstream& rest) {
    std::string line;
    if (!std::getline(in, line)) return false;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rest = std::istringstream(line);
    // Extraction from a blank line leaves the string untouched, so without this the previous
    // keyword would seem to come again.
    keyword.clear();
    rest >> keyword;
    return true;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(path + ":" + std::to_string(line_number) + ": " + what);
  }
};

// The encodings whose codes are Unicode code points over their whole range.
bool UnicodeEncoding(const std::string& registry, const std::string& encoding) {
  // The quotes belong to the comparison because the values are read as raw tokens. ISO 8859 needs
  // part 1, whose codes equal Unicode's.
  return registry == "\"ISO10646\"" || registry == "\"ISO646.1991\"" ||
         (registry == "\"ISO8859\"" && encoding == "\"1\"");
}

struct Cell {
  int width = 0, height = 0, x = 0, y = 0;
};

int ReadNumber(Reader& r, std::istringstream& rest, int low, int high) {
  int value = 0;
  if (!(rest >> value) || value < low || value > high) r.Fail("a number out of range");
  return value;
}

void ReadGlyph(Reader& r, BitmapFont& font, const Cell& box, int ascent) {
  std::string keyword;
  std::istringstream rest;
  long encoding = -1;
  Cell bbx;
  while (r.Next(keyword, rest)) {
    if (keyword == "ENCODING") {
      if (!(rest >> encoding)) r.Fail("a bad ENCODING");
    } else if (keyword == "BBX") {
      bbx.width = ReadNumber(r, rest, 0, 8);
      bbx.height = ReadNumber(r, rest, 0, box.height);
      bbx.x = ReadNumber(r, rest, -8, 8);
      bbx.y = ReadNumber(r, rest, -box.height, box.height);
    } else if (keyword == "BITMAP") {
      break;
    } else if (keyword == "ENDCHAR") {
      r.Fail("a glyph without BITMAP");
    }
  }
  std::vector<uint8_t> rows(font.height_px, 0);
  // BDF counts y upwards from the baseline, rows count downwards. With ascent 11, a box 9 high at
  // y -2 gives 11 - 7 = 4: rows 4 to 12, the last two below the baseline.
  const int top = ascent - (bbx.y + bbx.height);
  for (int row = 0; row < bbx.height; ++row) {
    if (!r.Next(keyword, rest)) r.Fail("the file ends inside a glyph");
    // Rows of glyphs up to 8 pixels wide are one byte, two hex digits.
    unsigned bits = 0;
    size_t used = 0;
    try {
      bits = static_cast<unsigned>(std::stoul(keyword, &used, 16));
    } catch (const std::exception&) {
      used = 0;
    }
    // stoul stops at the first bad digit without throwing, so "4G" is caught by `used` being 1.
    if (keyword.size() != 2 || used != 2) r.Fail("a bad bitmap row");
    const int y = top + row;
    // The line is already consumed, so a row outside the cell is dropped without losing step with
    // the file.
    if (y < 0 || y >= font.height_px) continue;
    for (int x = 0; x < bbx.width; ++x) {
      const int column = bbx.x - box.x + x;
      if ((bits & (0x80u >> x)) && column >= 0 && column < 8) rows[y] |= 0x80 >> column;
    }
  }
  if (!r.Next(keyword, rest) || keyword != "ENDCHAR") r.Fail("ENDCHAR missing");
  if (encoding < 0 || encoding > 0x10FFFF) return;  // unencoded glyphs are not used
  // The index is taken before the push, so it names the glyph about to be added. The first glyph
  // of a repeated code point wins.
  font.by_code_point.emplace(static_cast<char32_t>(encoding), font.glyphs.size());
  font.glyphs.push_back(std::move(rows));
}

}  // namespace

BitmapFont ReadBdfFont(const std::string& path) {
  Reader r{std::ifstream(path), path};
  if (!r.in) throw std::runtime_error("cannot open " + path);
  BitmapFont font;
  Cell box;
  int ascent = -1, descent = -1;
  std::string registry, encoding;
  std::string keyword;
  std::istringstream rest;
  if (!r.Next(keyword, rest) || keyword != "STARTFONT") r.Fail("not a BDF font");
  while (r.Next(keyword, rest)) {
    if (keyword == "FONTBOUNDINGBOX") {
      box.width = ReadNumber(r, rest, 1, 8);
      box.height = ReadNumber(r, rest, 1, 32);
      box.x = ReadNumber(r, rest, -8, 8);
      box.y = ReadNumber(r, rest, -32, 32);
    } else if (keyword == "FONT_ASCENT") {
      ascent = ReadNumber(r, rest, 0, 32);
    } else if (keyword == "FONT_DESCENT") {
      descent = ReadNumber(r, rest, 0, 32);
    } else if (keyword == "CHARSET_REGISTRY") {
      rest >> registry;
    } else if (keyword == "CHARSET_ENCODING") {
      rest >> encoding;
    } else if (keyword == "STARTCHAR") {
      // Width 0 and the -1 defaults mean "not seen yet"; an ascent or descent of 0 is valid.
      if (box.width == 0 || ascent < 0 || descent < 0) r.Fail("a glyph before the font's size");
      if (!UnicodeEncoding(registry, encoding))
        r.Fail("not encoded in ISO 10646 or a subset of it");
      font.width_px = box.width;
      font.height_px = ascent + descent;
      ReadGlyph(r, font, box, ascent);
    } else if (keyword == "ENDFONT") {
      break;
    }
  }
  if (font.glyphs.empty()) throw std::runtime_error(path + " has no glyphs");
  return font;
}

}  // namespace fontgen
