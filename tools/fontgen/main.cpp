// Makes the screen's character shapes: 256 code page 437 glyphs in cells of
// 8, 14 and 16 rows, written as a C++ source of three tables.
//
//   luminota-fontgen OUT.cpp --8 FONT... --14 FONT... --16 FONT...
//
// A font is a PC screen font (.psf, .psfu, gzipped or not) or a BDF font.
// Each height takes a glyph from the first of its fonts that has the
// character. Shades, box-drawing characters, blocks and the two pointers are
// drawn here, and so are the accented letters of the 8-row cells, from their
// base letters. A character that no source gives is an error.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "bdf_font.h"
#include "drawn_glyphs.h"
#include "psf_font.h"
#include "small_glyphs.h"

namespace fontgen {
namespace {

using Table = std::array<GlyphRows, 256>;

struct Sources {
  std::map<int, std::vector<BitmapFont>> fonts;  // by cell height
  std::vector<std::string> names;
};

bool Blank(int code) {
  return code == 0 || code == 32 || code == 255;
}

std::optional<GlyphRows> FromFonts(const std::vector<BitmapFont>& fonts, uint8_t code, int height) {
  const char32_t u = lum::Cp437ToUnicode(code);
  for (const BitmapFont& font : fonts) {
    const auto* rows = font.Find(u);
    // Some fonts map characters they do not draw to an empty glyph.
    if (!rows || std::all_of(rows->begin(), rows->end(), [](uint8_t r) { return r == 0; })) {
      continue;
    }
    GlyphRows glyph{};
    const int shift = (8 - font.width_px) / 2;
    for (int y = 0; y < height && y < font.height_px; ++y) glyph[y] = (*rows)[y] >> shift;
    return glyph;
  }
  return std::nullopt;
}

Table MakeTable(const Sources& s, int height) {
  static const std::vector<BitmapFont> kNone;
  const auto found = s.fonts.find(height);
  const std::vector<BitmapFont>& fonts = found == s.fonts.end() ? kNone : found->second;
  const BaseGlyph base = [&](char letter) {
    return FromFonts(fonts, static_cast<uint8_t>(letter), height);
  };
  Table table{};
  for (int code = 0; code < 256; ++code) {
    if (Blank(code)) continue;
    const auto c = static_cast<uint8_t>(code);
    auto glyph = DrawnGlyph(c, height);
    if (!glyph && height == 8) glyph = SmallGlyph(c, base);
    if (!glyph) glyph = FromFonts(fonts, c, height);
    if (!glyph) {
      throw std::runtime_error("no glyph for code " + std::to_string(code) + " in " +
                               std::to_string(height) + "-row cells");
    }
    table[code] = *glyph;
  }
  return table;
}

void WriteTable(std::ofstream& out, const char* name, const Table& table) {
  out << "const uint8_t " << name << "[256][16] = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    {";
    for (int y = 0; y < 16; ++y) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", table[code][y]);
      out << hex << (y < 15 ? ", " : "");
    }
    out << "},  // " << code << "\n";
  }
  out << "};\n\n";
}

Sources ReadSources(int argc, char** argv) {
  Sources s;
  int height = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0) {
      height = std::stoi(arg.substr(2));
      continue;
    }
    if (height == 0) throw std::runtime_error("a font before its height: " + arg);
    const bool bdf = std::filesystem::path(arg).extension() == ".bdf";
    s.fonts[height].push_back(bdf ? ReadBdfFont(arg) : ReadPsfFont(arg));
    s.names.push_back(std::filesystem::path(arg).filename().string());
  }
  return s;
}

void Run(int argc, char** argv) {
  if (argc < 3) throw std::runtime_error("usage: luminota-fontgen OUT.cpp --8 FONT... ...");
  const Sources s = ReadSources(argc, argv);
  const Table t16 = MakeTable(s, 16);
  const Table t14 = MakeTable(s, 14);
  const Table t8 = MakeTable(s, 8);
  std::ofstream out(argv[1], std::ios::trunc);
  out << "// Made by luminota-fontgen from";
  for (const auto& name : s.names) out << " " << name;
  out << "; do not edit.\n#include <cstdint>\n\nnamespace lum {\n\n";
  out << "extern const uint8_t kGlyphs8[256][16];\n";
  out << "extern const uint8_t kGlyphs14[256][16];\n";
  out << "extern const uint8_t kGlyphs16[256][16];\n\n";
  WriteTable(out, "kGlyphs8", t8);
  WriteTable(out, "kGlyphs14", t14);
  WriteTable(out, "kGlyphs16", t16);
  out << "}  // namespace lum\n";
  if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
}

}  // namespace
}  // namespace fontgen

int main(int argc, char** argv) {
  try {
    fontgen::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "luminota-fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
