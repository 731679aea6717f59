#include "runtime/display/palettes.h"

namespace lum {
namespace {

// The adapter's colour registers hold 6-bit levels; 63 shows full white.
Rgb Level6(int r, int g, int b) {
  auto wide = [](int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
  return {wide(r), wide(g), wide(b)};
}

// Red, green, blue as 2-bit intensities 0, 1 (21), 2 (42), 3 (63).
Rgb FromBits(int index) {
  constexpr int kLow = 21, kHigh = 42;
  const int bright = index & 8 ? kLow : 0;
  int r = index & 4 ? kHigh : 0, g = index & 2 ? kHigh : 0, b = index & 1 ? kHigh : 0;
  if (index == 6) g = kLow;  // brown, not dark yellow
  return Level6(r + bright, g + bright, b + bright);
}

// The 24 hue steps of one block of the 256-colour palette: from blue over
// magenta, red, yellow, green and cyan back to blue, through five levels
// from `l[0]` (the block's floor) to `l[4]` (its ceiling).
void HueRing(Palette& p, int first, const std::array<int, 5>& l) {
  const int lo = l[0], hi = l[4];
  for (int i = 0; i < 4; ++i) {
    p[first + i] = Level6(l[i], lo, hi);
    p[first + 4 + i] = Level6(hi, lo, l[4 - i]);
    p[first + 8 + i] = Level6(hi, l[i], lo);
    p[first + 12 + i] = Level6(l[4 - i], hi, lo);
    p[first + 16 + i] = Level6(lo, hi, l[i]);
    p[first + 20 + i] = Level6(lo, l[4 - i], hi);
  }
}

// The VGA's default 256 colours: the 16 colours, 16 grey levels, 216 hue
// steps (three brightnesses, each in three saturations) and 8 black.
Palette Vga256() {
  Palette p{};
  for (int i = 0; i < 16; ++i) p[i] = FromBits(i);
  constexpr std::array<int, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                          28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = Level6(kGreys[i], kGreys[i], kGreys[i]);
  constexpr std::array<std::array<int, 5>, 9> kLevels = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  for (int block = 0; block < 9; ++block) HueRing(p, 32 + 24 * block, kLevels[block]);
  return p;  // 248-255 stay black
}

}  // namespace

Rgb SixteenColour(int index) {
  return FromBits(index & 15);
}

Palette StandardPalette(const ScreenModeInfo& info) {
  Palette p{};
  const Rgb white = Level6(63, 63, 63);
  switch (info.colours) {
    case 2:
      p[1] = white;
      break;
    case 4:
      if (info.mode == 1) {
        p[1] = FromBits(11), p[2] = FromBits(13), p[3] = FromBits(15);
      } else if (info.mode == 9) {  // 64 KB: planes 0 and 2 show blue and red
        p[1] = FromBits(1), p[2] = FromBits(4), p[3] = FromBits(7);
      } else {  // the monochrome mode: off, normal, blinking (shown dim), intense
        p[1] = FromBits(7), p[2] = FromBits(8), p[3] = white;
      }
      break;
    case 256:
      return Vga256();
    default:
      for (int i = 0; i < 16; ++i) p[i] = FromBits(i);
  }
  return p;
}

}  // namespace lum
