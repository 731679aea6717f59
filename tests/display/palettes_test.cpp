// The standard palettes loaded with each mode.
#include "runtime/display/palettes.h"

#include <gtest/gtest.h>

#include "runtime/display/screen_modes.h"

namespace lum {
namespace {

Palette Of(int mode) {
  return StandardPalette(*ModeInfo(mode, AdapterProfile{}));
}

// 6-bit colour register levels scaled to 8 bits, to the nearest.
Rgb Level(int r, int g, int b) {
  auto wide = [](int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
  return {wide(r), wide(g), wide(b)};
}

TEST(Palettes, TheSixteenColoursOfThe16ColourModes) {
  const Rgb expected[16] = {
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
  };
  for (int mode : {7, 8, 9, 12, 13}) {
    const Palette p = Of(mode);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], expected[i]) << "mode " << mode << " " << i;
  }
}

TEST(Palettes, TheFourAndTwoColourModes) {
  const Palette one = Of(1);
  EXPECT_EQ(one[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(one[1], (Rgb{85, 255, 255}));  // light cyan
  EXPECT_EQ(one[2], (Rgb{255, 85, 255}));  // light magenta
  EXPECT_EQ(one[3], (Rgb{255, 255, 255}));
  for (int mode : {2, 11}) {
    EXPECT_EQ(Of(mode)[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(Of(mode)[1], (Rgb{255, 255, 255}));
  }
}

TEST(Palettes, ModeThirteenHasTheDefault256Colours) {
  const Palette p = Of(13);
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[16 + i], Level(greys[i], greys[i], greys[i])) << i;
  // The first hue ring, full brightness and saturation: blue, magenta, red,
  // yellow, green, cyan at every fourth step.
  EXPECT_EQ(p[32], Level(0, 0, 63));
  EXPECT_EQ(p[33], Level(16, 0, 63));
  EXPECT_EQ(p[36], Level(63, 0, 63));
  EXPECT_EQ(p[40], Level(63, 0, 0));
  EXPECT_EQ(p[42], Level(63, 31, 0));
  EXPECT_EQ(p[44], Level(63, 63, 0));
  EXPECT_EQ(p[48], Level(0, 63, 0));
  EXPECT_EQ(p[52], Level(0, 63, 63));
  EXPECT_EQ(p[55], Level(0, 16, 63));
  // Less saturated, then darker rings.
  EXPECT_EQ(p[56], Level(31, 31, 63));
  EXPECT_EQ(p[80], Level(45, 45, 63));
  EXPECT_EQ(p[104], Level(0, 0, 28));
  EXPECT_EQ(p[128], Level(14, 14, 28));
  EXPECT_EQ(p[152], Level(20, 20, 28));
  EXPECT_EQ(p[176], Level(0, 0, 16));
  EXPECT_EQ(p[200], Level(8, 8, 16));
  EXPECT_EQ(p[224], Level(11, 11, 16));
  EXPECT_EQ(p[247], Level(11, 12, 16));
  for (int i = 248; i < 256; ++i) EXPECT_EQ(p[i], (Rgb{0, 0, 0})) << i;
}

}  // namespace
}  // namespace lum
