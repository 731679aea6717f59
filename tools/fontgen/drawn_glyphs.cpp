/*
 * Draws glyphs as rows of bits, with positions worked out from the cell height so that one set of
 * routines serves each height. DrawnGlyph picks a painter by code range, the painter sets pixels
 * on a Canvas, and the canvas's rows are the result. Pixels are only ever added, so strokes may
 * overlap freely where arms meet.
 */
#include "drawn_glyphs.h"

namespace fontgen {
namespace {

// Line weights of the four arms of a box-drawing character: 0 none,
// 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};

// Codes 179 to 218 in order.
constexpr Arms kBoxArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

class Canvas {
 public:
  explicit Canvas(int height_px) : height_(height_px) {}
  // Both ends are inclusive, here and in Row; a range whose end lies before its start draws
  // nothing.
  void Column(int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) Set(x, y);
  }
  void Row(int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) Set(x, y);
  }
  void Set(int x, int y) {
    if (x >= 0 && x < 8 && y >= 0 && y < height_) rows_[y] |= static_cast<uint8_t>(0x80 >> x);
  }
  const GlyphRows& rows() const { return rows_; }
  int height() const { return height_; }

 private:
  // At most 16, the length of GlyphRows, since Set checks y against this alone. Rows from here on
  // stay zero.
  int height_;
  GlyphRows rows_{};
};

// A double line is two rails, one pixel either side of where a single line
// runs. Each rail stops where it meets the rail of a crossing arm on its own
// side, so that double lines keep their corridor open.
void DrawBox(Canvas& c, const Arms& a) {
  // The axes sit just above and left of the middle: in 16 rows cy is 7, so double rails run on
  // rows 6 and 8 and on columns 2 and 4.
  const int cx = 3, cy = c.height() / 2 - 1, bottom = c.height() - 1, right = 7;
  const bool v2 = a.up == 2 || a.down == 2, h2 = a.left == 2 || a.right == 2;
  const bool v2_through = a.up == 2 && a.down == 2, h2_through = a.left == 2 && a.right == 2;
  auto near = [](int w, int single, int dbl) { return w == 2 ? dbl : single; };
  // A single stem on a double line that runs through stops at the nearer rail: code 207 in 16 rows
  // ends at row 6, leaving the corridor open. At a corner such as 190 it goes on to row 8, where
  // it ties both rails together.
  if (a.up == 1) c.Column(cx, 0, h2_through && !a.down ? cy - 1 : h2 ? cy + 1 : cy);
  if (a.down == 1) c.Column(cx, h2_through && !a.up ? cy + 1 : h2 ? cy - 1 : cy, bottom);
  if (a.left == 1) c.Row(cy, 0, v2_through && !a.right ? cx - 1 : v2 ? cx + 1 : cx);
  if (a.right == 1) c.Row(cy, v2_through && !a.left ? cx + 1 : v2 ? cx - 1 : cx, right);
  // Each rail looks first at the arm on its own side, then for a straight continuation, then at
  // the arm opposite. For code 188 in 16 rows the left rail ends at row 6 and the right one at row
  // 8, giving an inner and an outer corner. For 185 the left rail breaks for the corridor while
  // the right runs on through row 7.
  if (a.up == 2) {
    c.Column(cx - 1, 0,
             a.left        ? near(a.left, cy, cy - 1)
             : a.down == 2 ? cy
             : a.right     ? near(a.right, cy, cy + 1)
                           : cy);
    c.Column(cx + 1, 0,
             a.right       ? near(a.right, cy, cy - 1)
             : a.down == 2 ? cy
             : a.left      ? near(a.left, cy, cy + 1)
                           : cy);
  }
  if (a.down == 2) {
    c.Column(cx - 1,
             a.left      ? near(a.left, cy, cy + 1)
             : a.up == 2 ? cy
             : a.right   ? near(a.right, cy, cy - 1)
                         : cy,
             bottom);
    c.Column(cx + 1,
             a.right     ? near(a.right, cy, cy + 1)
             : a.up == 2 ? cy
             : a.left    ? near(a.left, cy, cy - 1)
                         : cy,
             bottom);
  }
  if (a.left == 2) {
    c.Row(cy - 1, 0,
          a.up           ? near(a.up, cx, cx - 1)
          : a.right == 2 ? cx
          : a.down       ? near(a.down, cx, cx + 1)
                         : cx);
    c.Row(cy + 1, 0,
          a.down         ? near(a.down, cx, cx - 1)
          : a.right == 2 ? cx
          : a.up         ? near(a.up, cx, cx + 1)
                         : cx);
  }
  // The same rule turned sideways: for code 201 the upper rail starts at column 2 and the lower at
  // column 4, where the vertical rails begin.
  if (a.right == 2) {
    c.Row(cy - 1,
          a.up          ? near(a.up, cx, cx + 1)
          : a.left == 2 ? cx
          : a.down      ? near(a.down, cx, cx - 1)
                        : cx,
          right);
    c.Row(cy + 1,
          a.down        ? near(a.down, cx, cx + 1)
          : a.left == 2 ? cx
          : a.up        ? near(a.up, cx, cx - 1)
                        : cx,
          right);
  }
}

// Shades of one, two and three pixels in four.
void DrawShade(Canvas& c, int level) {
  // Odd rows hold the same density shifted sideways, so the dots stagger. The pattern repeats
  // within 8 columns and 2 rows, so it continues across cells of even height.
  constexpr uint8_t kEven[] = {0x88, 0xAA, 0xDD};
  constexpr uint8_t kOdd[] = {0x22, 0x55, 0x77};
  for (int y = 0; y < c.height(); ++y) {
    const uint8_t bits = y % 2 ? kOdd[level] : kEven[level];
    for (int x = 0; x < 8; ++x) {
      if (bits & (0x80 >> x)) c.Set(x, y);
    }
  }
}

void DrawBlock(Canvas& c, uint8_t code) {
  const int h = c.height(), half = h / 2;
  switch (code) {
    case 219:
      for (int y = 0; y < h; ++y) c.Row(y, 0, 7);
      break;
    case 220:
      for (int y = half; y < h; ++y) c.Row(y, 0, 7);
      break;
    case 221:
      for (int y = 0; y < h; ++y) c.Row(y, 0, 3);
      break;
    case 222:
      for (int y = 0; y < h; ++y) c.Row(y, 4, 7);
      break;
    case 223:
      for (int y = 0; y < half; ++y) c.Row(y, 0, 7);
      break;
  }
}

// Seven rows high around the middle; 16 points right, 17 left.
void DrawPointer(Canvas& c, bool right) {
  // The widest row, top + 3, falls on the row where DrawBox puts a single horizontal line. Widths
  // run 1, 3, 5, 7, 5, 3, 1, and both directions leave column 7 blank.
  const int top = c.height() / 2 - 4;
  for (int j = 0; j < 7; ++j) {
    const int width = 1 + 2 * (j < 3 ? j : 6 - j);
    if (right) {
      c.Row(top + j, 0, width - 1);
    } else {
      c.Row(top + j, 7 - width, 6);
    }
  }
}

}  // namespace

std::optional<GlyphRows> DrawnGlyph(uint8_t code, int height_px) {
  Canvas c(height_px);
  if (code == 16 || code == 17) {
    DrawPointer(c, code == 16);
  } else if (code >= 176 && code <= 178) {
    DrawShade(c, code - 176);
  } else if (code >= 179 && code <= 218) {
    DrawBox(c, kBoxArms[code - 179]);
  } else if (code >= 219 && code <= 223) {
    DrawBlock(c, code);
  } else {
    return std::nullopt;
  }
  return c.rows();
}

}  // namespace fontgen
