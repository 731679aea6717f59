/*
 * Pins the conversions between sRGB bytes, linear light and Lab with known values and a full round
 * trip over the 256 grey levels.
 */
#include "image/colour_space.h"

#include <gtest/gtest.h>

namespace lum::image {
namespace {

TEST(ColourSpace, EverySrgbLevelSurvivesTheTripThroughLinearLight) {
  for (int v = 0; v < 256; ++v) {
    const auto c = static_cast<uint8_t>(v);
    EXPECT_EQ(ToSrgb(ToLinear(Rgb{c, c, c})), (Rgb{c, c, c})) << v;
  }
}

TEST(ColourSpace, LinearLightOfKnownLevels) {
  struct Case {
    uint8_t level;
    float linear;
  };
  // Level 10 lies on the straight part of the sRGB curve: 10 / 255 / 12.92 = 0.003035. The higher
  // levels, 128 and 188, test the power part.
  for (const Case& c : {Case{0, 0.0f}, Case{10, 0.003035f}, Case{128, 0.215861f},
                        Case{188, 0.502886f}, Case{255, 1.0f}}) {
    EXPECT_NEAR(ToLinear(Rgb{c.level, 0, 0}).r, c.linear, 1e-5) << int(c.level);
  }
}

TEST(ColourSpace, PerceptualLightnessOrdersGreysAndIgnoresHueForGreys) {
  const Lab black = ToLab(Linear{0, 0, 0}), white = ToLab(Linear{1, 1, 1});
  const Lab grey = ToLab(Linear{0.2f, 0.2f, 0.2f});
  EXPECT_NEAR(black.l, 0, 1e-4);
  EXPECT_NEAR(white.l, 1, 1e-3);
  EXPECT_GT(grey.l, black.l);
  EXPECT_LT(grey.l, white.l);
  EXPECT_NEAR(grey.a, 0, 1e-3);
  EXPECT_NEAR(grey.b, 0, 1e-3);
}

TEST(ColourSpace, SaturatedOutOfRangeValuesClampWhenStored) {
  // Linear 0.5 encodes to 187.52 and is rounded to 188; cutting the fraction off would give 187.
  EXPECT_EQ(ToSrgb(Linear{-0.5f, 2.0f, 0.5f}), (Rgb{0, 255, 188}));
}

}  // namespace
}  // namespace lum::image
