#include "small_glyphs.h"

#include <cstdlib>
#include <vector>

namespace fontgen {
namespace {

enum class Mark { kGrave, kAcute, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla };

struct Accented {
  uint8_t code;
  char base;
  Mark mark;
};

constexpr Accented kAccented[] = {
    {128, 'C', Mark::kCedilla},    {129, 'u', Mark::kDiaeresis}, {130, 'e', Mark::kAcute},
    {131, 'a', Mark::kCircumflex}, {132, 'a', Mark::kDiaeresis}, {133, 'a', Mark::kGrave},
    {134, 'a', Mark::kRing},       {135, 'c', Mark::kCedilla},   {136, 'e', Mark::kCircumflex},
    {137, 'e', Mark::kDiaeresis},  {138, 'e', Mark::kGrave},     {139, 'i', Mark::kDiaeresis},
    {140, 'i', Mark::kCircumflex}, {141, 'i', Mark::kGrave},     {142, 'A', Mark::kDiaeresis},
    {143, 'A', Mark::kRing},       {144, 'E', Mark::kAcute},     {147, 'o', Mark::kCircumflex},
    {148, 'o', Mark::kDiaeresis},  {149, 'o', Mark::kGrave},     {150, 'u', Mark::kCircumflex},
    {151, 'u', Mark::kGrave},      {152, 'y', Mark::kDiaeresis}, {153, 'O', Mark::kDiaeresis},
    {154, 'U', Mark::kDiaeresis},  {160, 'a', Mark::kAcute},     {161, 'i', Mark::kAcute},
    {162, 'o', Mark::kAcute},      {163, 'u', Mark::kAcute},     {164, 'n', Mark::kTilde},
    {165, 'N', Mark::kTilde},
};

// The fonts' letters: capitals on rows 0-6, small letters on rows 2-6,
// row 7 below the baseline.
constexpr int kSmallTop = 2, kBaseline = 6, kBelow = 7;

using Rows = std::vector<uint8_t>;

// Drops rows until `height` are left: first a row that repeats a
// neighbour, the one nearest the middle, so that straight stems get shorter
// and curves stay; else the second row.
Rows Squeezed(Rows rows, size_t height) {
  while (rows.size() > height) {
    const double middle = static_cast<double>(rows.size() - 1) / 2.0;
    size_t drop = 1;
    double best = 1e9;
    for (size_t i = 1; i + 1 < rows.size(); ++i) {
      const bool repeats = rows[i] == rows[i - 1] || rows[i] == rows[i + 1];
      const double distance = std::abs(static_cast<double>(i) - middle);
      if (repeats && distance < best) drop = i, best = distance;
    }
    rows.erase(rows.begin() + static_cast<long>(drop));
  }
  return rows;
}

class Glyph {
 public:
  explicit Glyph(const GlyphRows& rows) : rows_(rows) {}
  void Set(int x, int y) {
    if (x >= 0 && x < 8 && y >= 0 && y < 8) rows_[y] |= static_cast<uint8_t>(0x80 >> x);
  }
  // Twice the column of the middle of rows first..last.
  int DoubledMiddle(int first, int last) const {
    uint8_t all = 0;
    for (int y = first; y <= last; ++y) all |= rows_[y];
    int left = 0, right = 7;
    while (left < 7 && !(all & (0x80 >> left))) ++left;
    while (right > 0 && !(all & (0x80 >> right))) --right;
    return left + right;
  }
  const GlyphRows& rows() const { return rows_; }

 private:
  GlyphRows rows_;
};

// A mark above the letter with its top on `top`, centred on the doubled
// column `d`. Marks of an odd `d` stand on the two columns either side.
void DrawMarkAbove(Glyph& g, Mark mark, int top, int d) {
  const int left = d / 2, right = (d + 1) / 2;
  switch (mark) {
    case Mark::kGrave:
      g.Set(left - (left == right), top), g.Set(right, top + 1);
      break;
    case Mark::kAcute:
      g.Set(right + (left == right), top), g.Set(left, top + 1);
      break;
    case Mark::kCircumflex:
      g.Set(left, top), g.Set(right, top), g.Set(left - 1, top + 1), g.Set(right + 1, top + 1);
      break;
    case Mark::kDiaeresis:  // wider than the circumflex's foot on a narrow letter
      g.Set(left - 1 - (left == right), top), g.Set(right + 1 + (left == right), top);
      break;
    case Mark::kRing:
      g.Set(left, top), g.Set(right, top), g.Set(left - 1, top + 1), g.Set(right + 1, top + 1);
      g.Set(left, top + 2), g.Set(right, top + 2);
      break;
    case Mark::kTilde:
      g.Set(left - 1, top), g.Set(left, top), g.Set(right + 2, top);
      g.Set(left - 2, top + 1), g.Set(right, top + 1), g.Set(right + 1, top + 1);
      break;
    case Mark::kCedilla:
      break;
  }
}

// Under a mark a small letter keeps four rows of its body with one blank row
// between (the ring sits on it); a capital keeps five under the diaeresis
// with one blank row, five under the acute and the tilde, and four under the
// ring, which takes the place of its top.
GlyphRows WithMark(const GlyphRows& base, bool capital, Mark mark) {
  GlyphRows out = base;
  if (mark == Mark::kCedilla) {
    Glyph g(out);
    const int d = g.DoubledMiddle(kBaseline, kBaseline);
    g.Set((d - 1) / 2, kBelow), g.Set((d + 1) / 2, kBelow);
    return g.rows();
  }
  Rows body(base.begin() + (capital ? 0 : kSmallTop), base.begin() + kBaseline + 1);
  if (capital && mark == Mark::kRing) {
    body = Squeezed(body, 5);
    body.erase(body.begin());
  } else {
    body = Squeezed(body, capital ? 5 : 4);
  }
  const int first = kBaseline + 1 - static_cast<int>(body.size());
  for (int y = 0; y < first; ++y) out[y] = 0;
  for (size_t i = 0; i < body.size(); ++i) out[first + i] = body[i];
  Glyph g(out);
  const int mark_top = !capital && mark == Mark::kDiaeresis ? 1 : 0;
  DrawMarkAbove(g, mark, mark_top, g.DoubledMiddle(first, kBaseline));
  return g.rows();
}

GlyphRows FromArt(const char* const (&art)[8]) {
  GlyphRows rows{};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8 && art[y][x]; ++x) {
      if (art[y][x] == '#') rows[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  return rows;
}

// Two waves, as wide as the equals sign.
constexpr const char* kAlmostEqual[8] = {
    "........", "..##..#.", ".#..##..", "........", "..##..#.", ".#..##..", "........", "........",
};

// The ligatures as wide as the letters beside them.
constexpr const char* kSmallAe[8] = {
    "........", "........", "..#.##..", "...#..#.", "..#####.", ".#.#....", "..#.###.", "........",
};
constexpr const char* kCapitalAe[8] = {
    "...####.", "..#.#...", ".#..#...", ".#####..", ".#..#...", ".#..#...", ".#..###.", "........",
};

}  // namespace

std::optional<GlyphRows> SmallGlyph(uint8_t code, const BaseGlyph& base) {
  if (code == 145) return FromArt(kSmallAe);
  if (code == 146) return FromArt(kCapitalAe);
  if (code == 247) return FromArt(kAlmostEqual);
  for (const Accented& a : kAccented) {
    if (a.code != code) continue;
    const auto letter = base(a.base);
    if (!letter) return std::nullopt;
    return WithMark(*letter, a.base >= 'A' && a.base <= 'Z', a.mark);
  }
  return std::nullopt;
}

}  // namespace fontgen
