// The screen's character shapes at every font height: every printable code
// has a shape of its own, accented letters show both letter and mark, and the
// sheets in docs/ are the shapes the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "runtime/display/font.h"
#include "runtime/display/frame_png.h"
#include "sheet/glyph_sheet.h"
#include "support/test_support.h"

namespace lum {
namespace {

using Shape = std::vector<uint8_t>;

Shape ShapeOf(int height_px, uint8_t code) {
  const uint8_t* rows = Glyph(height_px, code);
  return Shape(rows, rows + height_px);
}

bool IsBlank(const Shape& s) {
  return std::all_of(s.begin(), s.end(), [](uint8_t r) { return r == 0; });
}

int DotsApart(const Shape& a, const Shape& b) {
  int n = 0;
  for (size_t y = 0; y < a.size(); ++y) n += __builtin_popcount(a[y] ^ b[y]);
  return n;
}

int TopInkRow(const Shape& s) {
  for (size_t y = 0; y < s.size(); ++y) {
    if (s[y]) return static_cast<int>(y);
  }
  return static_cast<int>(s.size());
}

// The first row of a letter's body: below the dot of a dotted letter.
int BodyTop(const Shape& s, bool dotted) {
  size_t y = static_cast<size_t>(TopInkRow(s));
  if (dotted) {
    while (y < s.size() && s[y]) ++y;
    while (y < s.size() && !s[y]) ++y;
  }
  return static_cast<int>(y);
}

uint8_t Byte(const char* utf8) {
  return static_cast<uint8_t>(Cp437(utf8).at(0));
}

TEST(Glyphs, EveryPrintableCodeHasAShapeOfItsOwnAtEveryHeight) {
  for (const int height : kFontHeights_px) {
    SCOPED_TRACE(height);
    std::map<std::string, int> first_code;  // by the shape's rows
    for (int code = 33; code <= 254; ++code) {
      const Shape s = ShapeOf(height, static_cast<uint8_t>(code));
      EXPECT_FALSE(IsBlank(s)) << "code " << code << " is blank";
      const auto [at, fresh] = first_code.emplace(std::string(s.begin(), s.end()), code);
      EXPECT_TRUE(fresh) << "code " << code << " looks like code " << at->second;
    }
    EXPECT_TRUE(IsBlank(ShapeOf(height, ' ')));
  }
}

// Each accented letter against its base letter and against the letters with
// the other marks; Italian words need every one of these told apart.
struct AccentGroup {
  const char* base;
  std::vector<const char*> accented;
};

const std::vector<AccentGroup> kAccentGroups = {
    {"a", {"à", "á", "â", "ä", "å"}},
    {"e", {"è", "é", "ê", "ë"}},
    {"i", {"ì", "í", "î", "ï"}},
    {"o", {"ò", "ó", "ô", "ö"}},
    {"u", {"ù", "ú", "û", "ü"}},
    {"E", {"É"}},
    {"A", {"Ä", "Å"}},
    {"O", {"Ö"}},
    {"U", {"Ü"}},
    {"n", {"ñ"}},
    {"N", {"Ñ"}},
    {"c", {"ç"}},
    {"C", {"Ç"}},
    {"y", {"ÿ"}},
};

TEST(Glyphs, AccentedLettersDifferFromTheirBaseAndFromEachOther) {
  for (const int height : kFontHeights_px) {
    for (const AccentGroup& group : kAccentGroups) {
      SCOPED_TRACE(std::to_string(height) + " rows, " + group.base);
      const Shape base = ShapeOf(height, Byte(group.base));
      for (size_t i = 0; i < group.accented.size(); ++i) {
        const Shape letter = ShapeOf(height, Byte(group.accented[i]));
        // Grave and acute part by at least their two dots each.
        EXPECT_GE(DotsApart(letter, base), 2) << group.accented[i];
        for (size_t j = i + 1; j < group.accented.size(); ++j) {
          EXPECT_GE(DotsApart(letter, ShapeOf(height, Byte(group.accented[j]))), 2)
              << group.accented[i] << " " << group.accented[j];
        }
      }
    }
  }
}

TEST(Glyphs, MarksOverSmallLettersStandAboveTheLetter) {
  for (const int height : kFontHeights_px) {
    for (const AccentGroup& group : kAccentGroups) {
      if (group.base[0] < 'a' || group.base[0] == 'c') continue;  // the cedilla hangs below
      SCOPED_TRACE(std::to_string(height) + " rows, " + group.base);
      const Shape base = ShapeOf(height, Byte(group.base));
      const int body_top = BodyTop(base, group.base[0] == 'i');
      for (const char* accented : group.accented) {
        const Shape letter = ShapeOf(height, Byte(accented));
        EXPECT_LT(TopInkRow(letter), body_top) << accented;
        // The letter keeps ink on its baseline half: it is not all mark.
        const auto lower_ink = std::count_if(letter.begin() + body_top, letter.end(),
                                             [](uint8_t r) { return r != 0; });
        EXPECT_GE(lower_ink, 3) << accented;
      }
    }
  }
}

TEST(Glyphs, TheSheetsInTheDocsShowTheseShapes) {
  const test::TempDir dir;
  for (const int height : kFontHeights_px) {
    const std::string name = "glyphs-" + std::to_string(height) + ".png";
    WriteFramePng(GlyphSheet(height), dir / name);
    const auto docs = std::filesystem::path(LUMINOTA_SOURCE_DIR) / "docs" / name;
    EXPECT_EQ(test::ReadFile(dir / name), test::ReadFile(docs))
        << "docs/" << name << " is out of date: build/release/tools/luminota-fontsheet docs";
  }
}

}  // namespace
}  // namespace lum
