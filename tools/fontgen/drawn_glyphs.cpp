#include "drawn_glyphs.h"

#include <algorithm>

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

// The four arms as one rule: each arm runs from the cell's centre towards
// its edge (`toward` -1: up or left, +1: down or right), `back` is the arm
// opposite, `low` and `high` the crossing arms on either side of it.
struct Way {
  int Arms::*arm;
  int Arms::*back;
  int Arms::*low;
  int Arms::*high;
  bool vertical;
  int toward;
};
constexpr Way kWays[] = {
    {&Arms::up, &Arms::down, &Arms::left, &Arms::right, true, -1},
    {&Arms::down, &Arms::up, &Arms::left, &Arms::right, true, +1},
    {&Arms::left, &Arms::right, &Arms::up, &Arms::down, false, -1},
    {&Arms::right, &Arms::left, &Arms::up, &Arms::down, false, +1},
};

// A double line is two rails, one pixel either side of where a single line
// runs. Each rail stops where it meets the rail of a crossing arm on its own
// side, so that double lines keep their corridor open.
void DrawBox(Canvas& c, const Arms& a) {
  const int cx = 3, cy = c.height() / 2 - 1, bottom = c.height() - 1, right = 7;
  const auto near = [](int w, int single, int dbl) { return w == 2 ? dbl : single; };
  for (const Way& w : kWays) {
    const int weight = a.*w.arm;
    if (weight == 0) continue;
    // Along the arm from its centre `mid` to the edge; across it at `line`.
    const int mid = w.vertical ? cy : cx, line = w.vertical ? cx : cy;
    const int edge = w.toward < 0 ? 0 : w.vertical ? bottom : right;
    const auto draw = [&](int at, int end) {
      const int from = std::min(edge, end), to = std::max(edge, end);
      if (w.vertical) {
        c.Column(at, from, to);
      } else {
        c.Row(at, from, to);
      }
    };
    const int low = a.*w.low, high = a.*w.high, back = a.*w.back;
    if (weight == 1) {
      // A single line stops short of a double crossing, or reaches over it
      // to the far rail where the crossing runs through and nothing goes on.
      const bool crossing = low == 2 || high == 2, through = low == 2 && high == 2;
      draw(line, through && back == 0 ? mid + w.toward : crossing ? mid - w.toward : mid);
      continue;
    }
    // A rail stops at the crossing arm on its own side, runs to the centre
    // when the line goes straight on, else turns into the arm on the far side.
    const auto rail_end = [&](int side, int far) {
      return side != 0   ? near(side, mid, mid + w.toward)
             : back == 2 ? mid
             : far != 0  ? near(far, mid, mid - w.toward)
                         : mid;
    };
    draw(line - 1, rail_end(low, high));
    draw(line + 1, rail_end(high, low));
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
