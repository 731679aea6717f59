/*
 * Checks how a picture is scaled onto a screen that is shown at 4:3 whatever its pixel counts.
 * FitPicture gets white or half-lit pictures, and a few probed pixels tell where the picture ends
 * and the bars begin. Other tests cover averaging when shrinking, blending when enlarging, and
 * equal results from sRGB and linear input. AreaSampler is compared with a slow pixel-by-pixel
 * sum, Integrated, over many rectangles.
 */
#include "image/fit.h"

#include <gtest/gtest.h>

#include <random>

#include "image/area_sampler.h"
#include "image/colour_space.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

constexpr Linear kWhite{1, 1, 1};

// The sources are black and white, so red stands for all channels. A pixel that the picture covers
// only in part counts as lit when more than half the light is there.
bool Lit(const LinearImage& img, int x, int y) {
  return img.at(x, y).r > 0.5f;
}

struct BarCase {
  const char* what;
  int source_w, source_h, screen_w, screen_h;
  FitMode fit;
  // The ranges include both ends. For a square in mode 13, the full height is 3 of the monitor's 4
  // units of width, so it takes 320 * 3 / 4 = 240 columns; bars of 40 are left on each side,
  // giving 40 to 279.
  int first_lit_x, last_lit_x, first_lit_y, last_lit_y;
};

// On a 4:3 monitor a 320 × 200 pixel is taller than wide: a square picture
// contained in mode 13 is 240 pixels wide, in mode 2 it is 480.
class FitBars : public testing::TestWithParam<BarCase> {};

TEST_P(FitBars, ThePictureKeepsItsShapeOnTheMonitor) {
  const BarCase& c = GetParam();
  const LinearImage out =
      FitPicture(test::FlatPicture(c.source_w, c.source_h, kWhite), c.screen_w, c.screen_h, c.fit);
  ASSERT_EQ(out.width_px, c.screen_w);
  ASSERT_EQ(out.height_px, c.screen_h);
  const int mid_y = (c.first_lit_y + c.last_lit_y) / 2, mid_x = (c.first_lit_x + c.last_lit_x) / 2;
  EXPECT_TRUE(Lit(out, c.first_lit_x, mid_y));
  EXPECT_TRUE(Lit(out, c.last_lit_x, mid_y));
  EXPECT_TRUE(Lit(out, mid_x, c.first_lit_y));
  EXPECT_TRUE(Lit(out, mid_x, c.last_lit_y));
  // A bar is probed only where there is one, and two pixels out, because the pixel beside the edge
  // may be partly covered. For 2:1 in mode 13 the picture is 133.3 rows high and starts at 33.3,
  // so row 33 is mixed and row 32 is the one checked.
  if (c.first_lit_x > 0) {
    EXPECT_FALSE(Lit(out, c.first_lit_x - 2, mid_y));
  }
  if (c.last_lit_x < c.screen_w - 1) {
    EXPECT_FALSE(Lit(out, c.last_lit_x + 2, mid_y));
  }
  if (c.first_lit_y > 0) {
    EXPECT_FALSE(Lit(out, mid_x, c.first_lit_y - 2));
  }
  if (c.last_lit_y < c.screen_h - 1) {
    EXPECT_FALSE(Lit(out, mid_x, c.last_lit_y + 2));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FitBars,
    testing::Values(
        BarCase{"square in mode 13", 100, 100, 320, 200, FitMode::kContain, 40, 279, 0, 199},
        BarCase{"square in mode 2", 100, 100, 640, 200, FitMode::kContain, 80, 559, 0, 199},
        BarCase{"4:3 in mode 11", 400, 300, 640, 480, FitMode::kContain, 0, 639, 0, 479},
        BarCase{"2:1 in mode 13", 200, 100, 320, 200, FitMode::kContain, 0, 319, 34, 166},
        BarCase{"square covers mode 13", 100, 100, 320, 200, FitMode::kCover, 0, 319, 0, 199},
        BarCase{"square stretched", 100, 100, 640, 350, FitMode::kStretch, 0, 639, 0, 349}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, and must differ within the
      // suite: "4:3 in mode 11" becomes "4_3_in_mode_11". The cast matters because isalnum is
      // undefined for negative values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(Fit, CoverCutsTheOverflowingSidesEvenly) {
  // 2:1, left half dark, right half lit: covering 4:3 keeps the middle two thirds.
  LinearImage img = test::FlatPicture(300, 150, Linear{});
  for (int y = 0; y < 150; ++y)
    for (int x = 150; x < 300; ++x) img.at(x, y) = kWhite;
  // At 150 rows, 4:3 needs 200 of the 300 columns, so 50 go on each side. The edge at source
  // column 150 lands at (150 - 50) * 320 / 200 = 160, between the probes at 158 and 162.
  const LinearImage out = FitPicture(img, 320, 200, FitMode::kCover);
  EXPECT_FALSE(Lit(out, 100, 100));
  EXPECT_FALSE(Lit(out, 158, 100));
  EXPECT_TRUE(Lit(out, 162, 100));
  EXPECT_TRUE(Lit(out, 319, 100));
}

TEST(Fit, ShrinkingAveragesInLinearLight) {
  // Black and white columns of one pixel: a 4:1 reduction gives half the light.
  LinearImage img = test::FlatPicture(1280, 960, Linear{});
  for (int y = 0; y < 960; ++y)
    for (int x = 1; x < 1280; x += 2) img.at(x, y) = kWhite;
  const LinearImage out = FitPicture(img, 320, 240, FitMode::kStretch);
  // Four source columns fall into each output pixel, two black and two white, hence 0.5. Averaging
  // the sRGB values instead would give a linear value of only about 0.21.
  for (int x : {0, 17, 160, 319}) EXPECT_NEAR(out.at(x, 100).g, 0.5f, 1e-4) << x;
}

TEST(Fit, EnlargingInterpolatesBetweenPixels) {
  LinearImage img = test::FlatPicture(2, 1, Linear{});
  img.at(1, 0) = kWhite;
  const LinearImage out = FitPicture(img, 8, 6, FitMode::kStretch);
  EXPECT_NEAR(out.at(0, 3).r, 0.0f, 1e-6);
  EXPECT_NEAR(out.at(7, 3).r, 1.0f, 1e-6);
  EXPECT_GT(out.at(4, 3).r, out.at(3, 3).r);
  // Columns 3 and 4 lie equally far from the middle of the eight, so their values must add up to
  // one; the outermost columns keep the source colours.
  EXPECT_NEAR(out.at(3, 3).r + out.at(4, 3).r, 1.0f, 1e-5);
}

// Fitting 8-bit sRGB directly is fitting its linear copy, to the last bit.
TEST(Fit, FromSrgbIsFromItsLinearCopy) {
  const RgbImage photo = test::PhotoLikePicture(97, 61);
  for (const FitMode fit : {FitMode::kContain, FitMode::kCover, FitMode::kStretch}) {
    const LinearImage direct = FitPicture(photo, 320, 200, fit);
    const LinearImage copied = FitPicture(ToLinear(photo), 320, 200, fit);
    ASSERT_EQ(direct.pixels.size(), copied.pixels.size());
    for (size_t i = 0; i < direct.pixels.size(); ++i) {
      // Exact comparison of floats is meant here: both routes must do the same arithmetic, not
      // merely come close.
      ASSERT_EQ(direct.pixels[i].r, copied.pixels[i].r) << i;
      ASSERT_EQ(direct.pixels[i].g, copied.pixels[i].g) << i;
      ASSERT_EQ(direct.pixels[i].b, copied.pixels[i].b) << i;
    }
  }
}

// The mean of a rectangle with fractional edges, pixel by pixel: each
// pixel weighed by the part of it inside.
Linear Integrated(const LinearImage& img, double x0, double y0, double x1, double y1) {
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < img.height_px; ++y) {
    // The overlap of row y, which spans y to y + 1, with the rectangle; max turns a miss into 0.
    // With y0 = 2.25 and y1 = 4, row 2 weighs 0.75, row 3 weighs 1 and the others nothing.
    const double h = std::max(0.0, std::min(y1, y + 1.0) - std::max(y0, double(y)));
    for (int x = 0; x < img.width_px; ++x) {
      const double w = std::max(0.0, std::min(x1, x + 1.0) - std::max(x0, double(x)));
      r += w * h * img.at(x, y).r;
      g += w * h * img.at(x, y).g;
      b += w * h * img.at(x, y).b;
    }
  }
  const double area = (x1 - x0) * (y1 - y0);
  return {static_cast<float>(r / area), static_cast<float>(g / area), static_cast<float>(b / area)};
}

TEST(AreaSampler, TheCornersItKeepsGiveEveryRectangleItIsToldOf) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> level(0, 1);
  LinearImage img = test::FlatPicture(37, 23, {});
  for (auto& p : img.pixels) p = {level(random), level(random), level(random)};
  // Edges anywhere, on whole pixels, and at the picture's own edges.
  std::uniform_real_distribution<double> across(0, 37), down(0, 23);
  // Taken in pairs, the first values give the whole picture and then a single pixel; the random
  // ones follow.
  std::vector<double> xs = {0, 37, 12, 13}, ys = {0, 23, 5, 6};
  for (int i = 0; i < 40; ++i) {
    xs.push_back(across(random));
    ys.push_back(down(random));
  }
  // The sampler is told the edges beforehand, so Mean below is asked only for rectangles built
  // from these same values.
  const AreaSampler sampler(img, xs, ys);
  for (size_t i = 0; i + 1 < xs.size(); i += 2) {
    for (size_t j = 0; j + 1 < ys.size(); j += 2) {
      const double x0 = std::min(xs[i], xs[i + 1]), x1 = std::max(xs[i], xs[i + 1]);
      const double y0 = std::min(ys[j], ys[j + 1]), y1 = std::max(ys[j], ys[j + 1]);
      // Dividing by a tiny area would magnify rounding errors beyond the tolerance, and a zero
      // area has no mean.
      if (x1 - x0 < 1e-3 || y1 - y0 < 1e-3) continue;
      const Linear got = sampler.Mean(x0, y0, x1, y1), want = Integrated(img, x0, y0, x1, y1);
      ASSERT_NEAR(got.r, want.r, 2e-5) << x0 << " " << y0 << " " << x1 << " " << y1;
      ASSERT_NEAR(got.g, want.g, 2e-5);
      ASSERT_NEAR(got.b, want.b, 2e-5);
    }
  }
}

TEST(Fit, NamesOfTheFits) {
  EXPECT_EQ(ParseFitMode("contain"), FitMode::kContain);
  EXPECT_EQ(ParseFitMode("cover"), FitMode::kCover);
  EXPECT_EQ(ParseFitMode("stretch"), FitMode::kStretch);
  EXPECT_EQ(ParseFitMode("fill"), std::nullopt);
}

}  // namespace
}  // namespace lum::image
