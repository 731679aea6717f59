/*
 * Checks the choice of the nearest palette colour and the three ways of turning a linear picture
 * into colour numbers. A ColourMatcher is built from the allowed numbers and the full palette, and
 * Quantise uses it to return one number per pixel, row by row. Flat greys show whether the mix
 * keeps the light asked for; pictures made of palette colours show that exact matches are left
 * alone.
 */
#include "image/dither.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/case_name.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

// A palette of eight colours by number; only some are allowed.
const std::vector<Rgb> kPalette = {{0, 0, 0},       {0, 0, 0xAA},      {0, 0xAA, 0},
                                   {0, 0xAA, 0xAA}, {0xAA, 0, 0},      {0xAA, 0, 0xAA},
                                   {0xAA, 0x55, 0}, {0xFF, 0xFF, 0xFF}};

// Averages the linear green of the chosen colours. Green alone will do because the callers mix
// just black and white: half the pixels at 0 and half at 7 give 0.5. A number missing from the
// entries adds nothing but still counts in the divisor, and an empty list would divide by zero.
double MeanLight(const std::vector<uint8_t>& colours, const ColourMatcher& m) {
  double sum = 0;
  for (uint8_t c : colours) {
    for (const PaletteEntry& e : m.entries()) {
      if (e.colour == c) sum += e.linear.g;
    }
  }
  return sum / static_cast<double>(colours.size());
}

TEST(ColourMatcher, ExactColoursMatchThemselves) {
  const ColourMatcher m({0, 1, 2, 3, 4, 5, 6, 7}, kPalette);
  for (size_t i = 0; i < kPalette.size(); ++i) {
    // Nearest gives a position in entries(), not a colour number; the entry's colour field holds
    // the number.
    EXPECT_EQ(m.entries()[m.Nearest(ToLinear(kPalette[i]))].colour, i);
  }
}

TEST(ColourMatcher, OnlyAllowedColoursAreChosen) {
  const ColourMatcher m({0, 7}, kPalette);
  EXPECT_EQ(m.entries()[m.Nearest(ToLinear(Rgb{0xAA, 0, 0}))].colour, 0);
  EXPECT_EQ(m.entries()[m.Nearest(ToLinear(Rgb{0xC0, 0xC0, 0xC0}))].colour, 7);
}

TEST(ColourMatcher, NearestIsPerceptualNotNumeric) {
  // Linear 0.15 has far less than half the light of white, yet looks
  // lighter than middle grey; 0.08 looks darker.
  const ColourMatcher m({0, 7}, kPalette);
  // The plain values 0.08 and 0.15 are both nearer to 0 than to 1. Their cube roots, about 0.43
  // and 0.53, fall on either side of one half, which is the kind of scale these two results need.
  EXPECT_EQ(m.entries()[m.Nearest(Linear{0.08f, 0.08f, 0.08f})].colour, 0);
  EXPECT_EQ(m.entries()[m.Nearest(Linear{0.15f, 0.15f, 0.15f})].colour, 7);
}

struct GreyCase {
  DitherMode mode;
  float linear;
  // The ordered cases allow more: in a repeating tile of 8 by 8 pixels the lit share moves in
  // steps of 1/64, about 0.016, which is over 0.01 but under 0.025.
  double tolerance;
};

class DitherKeepsLight : public testing::TestWithParam<GreyCase> {};

TEST_P(DitherKeepsLight, TwoColoursMixToTheGreyAsked) {
  const GreyCase& c = GetParam();
  const ColourMatcher m({0, 7}, kPalette);
  const auto out =
      Quantise(test::FlatPicture(128, 128, Linear{c.linear, c.linear, c.linear}), m, c.mode);
  ASSERT_EQ(out.size(), 128u * 128u);
  // Must come before the mean, which would silently treat a colour that is not allowed as black.
  for (uint8_t colour : out) ASSERT_TRUE(colour == 0 || colour == 7);
  EXPECT_NEAR(MeanLight(out, m), c.linear, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Greys, DitherKeepsLight,
                         testing::Values(GreyCase{DitherMode::kFloydSteinberg, 0.5f, 0.01},
                                         GreyCase{DitherMode::kFloydSteinberg, 0.2f, 0.01},
                                         GreyCase{DitherMode::kFloydSteinberg, 0.9f, 0.01},
                                         GreyCase{DitherMode::kOrdered, 0.5f, 0.025},
                                         GreyCase{DitherMode::kOrdered, 0.2f, 0.025},
                                         GreyCase{DitherMode::kOrdered, 0.9f, 0.025}),
                         [](const auto& info) {
                           return lum::test::CaseName(info.index, "Grey", info.param.linear);
                         });

TEST(Dither, NoneGivesOneColourForAFlatArea) {
  const ColourMatcher m({0, 7}, kPalette);
  const auto out =
      Quantise(test::FlatPicture(16, 16, Linear{0.5f, 0.5f, 0.5f}), m, DitherMode::kNone);
  EXPECT_EQ(std::set<uint8_t>(out.begin(), out.end()), std::set<uint8_t>{7});
}

TEST(Dither, OrderedRepeatsEveryEightPixels) {
  const ColourMatcher m({0, 7}, kPalette);
  const LinearImage grey = test::FlatPicture(32, 32, Linear{0.3f, 0.3f, 0.3f});
  const auto out = Quantise(grey, m, DitherMode::kOrdered);
  // Stopping at 24 keeps x + 8 and y + 8 within the 32 pixels. Both are shifted together, so this
  // compares along the diagonal.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      ASSERT_EQ(out[y * 32 + x], out[(y + 8) * 32 + x + 8]) << x << "," << y;
    }
  }
  // Below half the light, the lit pixels are spread: none touches another.
  for (int y = 0; y < 31; ++y) {
    // Looking right and down is enough, since a pair is met from its left or upper pixel. Diagonal
    // neighbours may both be lit.
    for (int x = 0; x < 31; ++x) {
      if (out[y * 32 + x] != 7) continue;
      EXPECT_NE(out[y * 32 + x + 1], 7) << x << "," << y;
      EXPECT_NE(out[(y + 1) * 32 + x], 7) << x << "," << y;
    }
  }
}

TEST(Dither, PaletteColoursPassUnchangedWithEveryMethod) {
  const ColourMatcher m({0, 1, 2, 3, 4, 5, 6, 7}, kPalette);
  LinearImage img = test::FlatPicture(8, 8, Linear{});
  // 5 and 8 share no factor, so eight pixels in a row go through the whole palette: 0, 5, 2, 7, 4,
  // 1, 6, 3. With exact matches there is no error to spread and nothing to mix, so the methods
  // must agree.
  for (int i = 0; i < 64; ++i) img.pixels[i] = ToLinear(kPalette[(i * 5) % 8]);
  for (DitherMode mode : {DitherMode::kNone, DitherMode::kFloydSteinberg, DitherMode::kOrdered}) {
    const auto out = Quantise(img, m, mode);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], (i * 5) % 8) << i;
  }
}

TEST(Dither, NamesOfTheMethods) {
  EXPECT_EQ(ParseDitherMode("none"), DitherMode::kNone);
  EXPECT_EQ(ParseDitherMode("fs"), DitherMode::kFloydSteinberg);
  EXPECT_EQ(ParseDitherMode("ordered"), DitherMode::kOrdered);
  EXPECT_EQ(ParseDitherMode("random"), std::nullopt);
}

}  // namespace
}  // namespace lum::image
