// The 4:3 picture: its scale, its place in the window and its pixels.
#include "host/frontend/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lum {
namespace {

TEST(PictureScaler, TheLargestWholeScaleFitsAndIsCentred) {
  struct Case {
    int window_w, window_h;
    PictureRect rect;
  };
  // 1279 x 959 is one pixel short of scale 2 on both axes, so it stays at 640 x 480 with x = (1279
  // - 640) / 2 = 319, the odd pixel dropped. At 3840 x 2160 the height holds the scale to 4, as 5
  // would need 2400 rows. Below scale 1 the same sum turns negative and the window shows the
  // middle of the picture.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1279, 959, {319, 239, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {3840, 2160, {640, 120, 2560, 1920}},
      {300, 200, {-170, -140, 640, 480}},  // never below scale 1
  };
  for (const auto& c : cases) {
    const PictureRect r = CentredPicture(c.window_w, c.window_h);
    const std::string what = std::to_string(c.window_w) + "x" + std::to_string(c.window_h);
    EXPECT_EQ(r.width_px, c.rect.width_px) << what;
    EXPECT_EQ(r.height_px, c.rect.height_px) << what;
    EXPECT_EQ(r.x_px, c.rect.x_px) << what;
    EXPECT_EQ(r.y_px, c.rect.y_px) << what;
  }
}

TEST(PictureScaler, NearestSourceSamplesAtPixelCentres) {
  struct Case {
    int out, out_size, in_size, source;
  };
  // The centre of output pixel `out` falls at (2 * out + 1) * in_size / (2 * out_size), rounded
  // down. For 480 from 200, pixel 1 gives 600 / 960 = 0 and pixel 2 gives 1000 / 960 = 1. The last
  // pixel must still land on in_size - 1, never past it.
  const Case cases[] = {
      {0, 480, 200, 0},     {1, 480, 200, 0},     {2, 480, 200, 1},     {3, 480, 200, 1},
      {479, 480, 200, 199}, {0, 640, 320, 0},     {1, 640, 320, 0},     {2, 640, 320, 1},
      {5, 480, 400, 4},     {6, 480, 400, 5},     {479, 480, 400, 399}, {0, 480, 480, 0},
      {479, 480, 480, 479}, {959, 960, 350, 349}, {100, 1280, 640, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearestSource(c.out, c.out_size, c.in_size), c.source)
        << c.out << " of " << c.out_size << " from " << c.in_size;
  }
}

// The index grows by 1 to the right and by 7 downwards, modulo 256, so a sample that is off by one
// in either direction gets another colour. Red rises while green falls, which also shows up
// swapped channels.
Frame StripedFrame(int width_px, int height_px) {
  Frame f;
  f.mode = 13;
  f.width_px = width_px;
  f.height_px = height_px;
  f.pixels.resize(static_cast<size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) f.pixels[y * width_px + x] = static_cast<uint8_t>(x + 7 * y);
  }
  for (int i = 0; i < 256; ++i) {
    f.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i / 2)};
  }
  return f;
}

uint32_t Argb(const Frame& f, int x, int y) {
  const Rgb c = f.palette[f.pixels[y * f.width_px + x]];
  return 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
}

TEST(PictureScaler, EveryOutputPixelShowsItsNearestSourcePixel) {
  for (const auto& [w, h] : {std::pair{320, 200}, {640, 200}, {640, 350}, {640, 480}}) {
    for (int scale : {1, 2}) {
      const Frame f = StripedFrame(w, h);
      PictureScaler scaler;
      std::vector<uint32_t> argb;
      scaler.Render(f, /*cursor_on=*/true, scale, argb);
      const int out_w = 640 * scale, out_h = 480 * scale;
      ASSERT_EQ(argb.size(), static_cast<size_t>(out_w) * out_h);
      // Mismatches are counted and checked once, since a wrong scale would otherwise print a
      // failure for nearly each of up to 1280 x 960 pixels.
      int wrong = 0;
      for (int y = 0; y < out_h; ++y) {
        for (int x = 0; x < out_w; ++x) {
          // The pixel-centre rule is written out here in whole numbers instead of calling
          // NearestSource, so Render is held to the rule itself and not to the helper.
          const int sx = (2 * x + 1) * w / (2 * out_w), sy = (2 * y + 1) * h / (2 * out_h);
          wrong += argb[y * out_w + x] != Argb(f, sx, sy);
        }
      }
      EXPECT_EQ(wrong, 0) << w << "x" << h << " at scale " << scale;
    }
  }
}

TEST(PictureScaler, TheTextCursorUnderlinesItsCellOnlyWhileOn) {
  Frame f;
  f.mode = 0;
  f.width_px = 640;
  f.height_px = 400;
  f.pixels.assign(static_cast<size_t>(640) * 400, 0);
  // The frame is all index 0, so colour 7 can only come from the cursor; 170 is 0xAA, hence the
  // grey expected below.
  f.palette[7] = {170, 170, 170};
  f.cursor_visible = true;
  f.cursor_row = 3;
  f.cursor_column = 5;
  PictureScaler scaler;
  std::vector<uint32_t> on, off;
  scaler.Render(f, true, 1, on);
  scaler.Render(f, false, 1, off);
  const uint32_t grey = 0xFFAAAAAA, black = 0xFF000000;
  int lit = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int sy = (2 * y + 1) * 400 / 960;
      const bool in_cursor = x >= 32 && x < 40 && sy >= 32 + 13 && sy <= 32 + 14;
      EXPECT_EQ(on[y * 640 + x], in_cursor ? grey : black) << x << "," << y;
      EXPECT_EQ(off[y * 640 + x], black);
      lit += in_cursor;
    }
  }
  EXPECT_GT(lit, 0);
  // A hidden cursor stays away even in the lit phase of the blink, and drawing into the same
  // buffer must wipe the underline left there by the first Render.
  f.cursor_visible = false;
  scaler.Render(f, true, 1, on);
  EXPECT_EQ(on, off);
}

TEST(PictureScaler, ABlinkOfTheCursorBlockDrawsTheRowsOfItsCellAgain) {
  Frame f = StripedFrame(320, 200);
  CursorBlockArea block;
  block.x_px = 24, block.y_px = 20, block.width_px = 8, block.height_px = 4;
  // One index for each of the 8 x 4 pixels. The stripes under the block run from 24 + 7 * 20 = 164
  // to 31 + 7 * 23 = 192, so a 0 differs from the frame at each of them.
  block.other.assign(32, 0);
  f.cursor_block = block;
  PictureScaler scaler;
  std::vector<uint32_t> shown;
  scaler.Draw(f, true, 640, 480, PictureFilter::kNearest, shown);
  // Copied, because the next Draw changes `shown` in place.
  const std::vector<uint32_t> with_block = shown;
  ShowCursorBlock(f, false);
  // The same scaler and the same buffer are passed again on purpose: rows outside the returned
  // range are not redrawn and must still hold the last picture. The range is half open, `end`
  // being one past the last row drawn.
  const auto [first, end] = scaler.Draw(f, true, 640, 480, PictureFilter::kNearest, shown);
  // Exactly the output rows that show source rows 20-23 are drawn again.
  int expected_first = -1, expected_end = -1;
  // Each source row is 2.4 output rows high, so rows 20 to 23 appear on output rows 48 to 57 and
  // the range expected is 48 to 58.
  for (int y = 0; y < 480; ++y) {
    const int source = NearestSource(y, 480, 200);
    if (source < 20 || source > 23) continue;
    if (expected_first < 0) expected_first = y;
    expected_end = y + 1;
  }
  EXPECT_EQ(first, expected_first);
  EXPECT_EQ(end, expected_end);
  // A scaler with no earlier picture has to draw everything, which gives the full result the
  // partial redraw must equal.
  PictureScaler fresh;
  std::vector<uint32_t> off;
  fresh.Draw(f, true, 640, 480, PictureFilter::kNearest, off);
  EXPECT_EQ(shown, off);
  EXPECT_NE(shown, with_block);
}

}  // namespace
}  // namespace lum

namespace lum {
namespace {

TEST(SharpPicture, TheLargestFourByThreeOrAWholeMultipleNearlyAsLarge) {
  struct Case {
    int window_w, window_h, frame_w, frame_h;
    PictureRect rect;
  };
  // The 4:3 sizes are 4n x 3n: a height of 700 gives n = 233 and so 932 x 699, and an empty window
  // still gets n = 1. A whole multiple wins only when close in size: for 320 x 200 in 1700 x 1280,
  // 1600 x 1200 replaces 1700 x 1275.
  const Case cases[] = {
      {640, 480, 320, 200, {0, 0, 640, 480}},
      {1920, 1080, 320, 200, {240, 0, 1440, 1080}},
      {1600, 1200, 320, 200, {0, 0, 1600, 1200}},
      {1700, 1280, 320, 200, {50, 40, 1600, 1200}},  // 5 x 6, a little smaller
      {1700, 1280, 640, 350, {0, 2, 1700, 1275}},    // no whole multiple in reach
      {1920, 1440, 640, 480, {0, 0, 1920, 1440}},
      {1000, 700, 640, 400, {34, 0, 932, 699}},
      {0, 0, 640, 400, {-2, -1, 4, 3}},  // never empty
  };
  for (const auto& c : cases) {
    const PictureRect r =
        PlacePicture(c.window_w, c.window_h, c.frame_w, c.frame_h, PictureFilter::kSharp);
    const std::string what = std::to_string(c.window_w) + "x" + std::to_string(c.window_h) +
                             " for " + std::to_string(c.frame_w) + "x" + std::to_string(c.frame_h);
    EXPECT_EQ(r.width_px, c.rect.width_px) << what;
    EXPECT_EQ(r.height_px, c.rect.height_px) << what;
    EXPECT_EQ(r.x_px, c.rect.x_px) << what;
    EXPECT_EQ(r.y_px, c.rect.y_px) << what;
  }
  // The nearest filter keeps whole multiples of 640 x 480.
  const PictureRect n = PlacePicture(1920, 1080, 320, 200, PictureFilter::kNearest);
  // The same window gives 1440 x 1080 with the sharp filter; here scale 2 is the largest that
  // fits, with (1080 - 960) / 2 = 60 rows above.
  EXPECT_EQ(n.width_px, 1280);
  EXPECT_EQ(n.y_px, 60);
}

// Source pixel (x, y) has colour index y (rows) or x (columns), and every
// index its own grey, so each output pixel tells what it shows.
Frame Bars(int width, int height, bool rows) {
  Frame f;
  f.mode = 13;
  f.width_px = width;
  f.height_px = height;
  f.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      f.pixels[y * width + x] = static_cast<uint8_t>((rows ? y : x) % 256);
    }
  }
  // Only red carries the index, so the source position can be read back from one byte, and a blend
  // of neighbours i and i + 1 stays between those two values.
  for (int i = 0; i < 256; ++i) f.palette[i] = {static_cast<uint8_t>(i), 0, 0};
  return f;
}

TEST(SharpPicture, EveryRowAndColumnIsAsHighAsTheNextWithOneBlendBetween) {
  struct Case {
    int frame_w, frame_h, out_w, out_h;
  };
  // Small frames keep the indices below 256 along the axis looked at.
  const Case cases[] = {{200, 200, 1440, 1080}, {250, 250, 1000, 750},  {240, 240, 640, 480},
                        {160, 100, 1440, 1080}, {255, 255, 1600, 1200}, {100, 240, 932, 699}};
  for (const auto& c : cases) {
    for (const bool rows : {true, false}) {
      const Frame f = Bars(c.frame_w, c.frame_h, rows);
      PictureScaler scaler;
      std::vector<uint32_t> argb;
      scaler.Draw(f, false, c.out_w, c.out_h, PictureFilter::kSharp, argb);
      ASSERT_EQ(argb.size(), static_cast<size_t>(c.out_w) * c.out_h);
      const int out = rows ? c.out_h : c.out_w;
      const int in = rows ? c.frame_h : c.frame_w;
      std::vector<int> height(in, 0);
      int previous = -1, blends_in_a_row = 0, wrong = 0;
      for (int o = 0; o < out; ++o) {
        // Along the line every pixel is alike; across, the red channel is
        // the source index, or a blend of two neighbours.
        const uint32_t pixel = rows ? argb[static_cast<size_t>(o) * c.out_w + c.out_w / 2]
                                    : argb[static_cast<size_t>(c.out_h / 2) * c.out_w + o];
        const double exact = (o + 0.5) * in / out;  // the source position shown
        const int red = static_cast<int>(pixel >> 16 & 0xFF);
        // Pure means exactly the palette colour of the source pixel under this output pixel's
        // centre; whatever else is found counts as a blend. A pure `red` is therefore below `in`,
        // which keeps the index into `height` in range.
        const bool pure = (pixel & 0xFFFF) == 0 && std::abs(red - exact) < 1.0 &&
                          (pixel == (0xFF000000u | uint32_t(static_cast<int>(exact)) << 16));
        if (pure) {
          ++height[red];
          wrong += red < previous;
          previous = red;
          blends_in_a_row = 0;
        } else {
          // The first blend after a pure pixel is allowed, a second one directly after it is an
          // error.
          wrong += ++blends_in_a_row > 1;
          wrong += std::abs(red - exact) > 1.0;  // between its two neighbours
        }
      }
      const auto [low, high] = std::minmax_element(height.begin(), height.end());
      const std::string what = std::to_string(c.frame_w) + "x" + std::to_string(c.frame_h) +
                               " at " + std::to_string(c.out_w) + "x" + std::to_string(c.out_h) +
                               (rows ? " rows" : " columns");
      EXPECT_EQ(wrong, 0) << what;
      // At 1080 from 200 each source row spans 5.4 output rows, so at least 5 - 1 = 4 must be
      // pure; the one given up may be a blend. The next check lets the pure counts differ by one
      // at most.
      EXPECT_GE(*low, out / in - 1) << what;
      EXPECT_LE(*high - *low, 1) << what;
    }
  }
}

TEST(SharpPicture, AWholeMultipleShowsOnlyThePalette) {
  const Frame f = StripedFrame(320, 200);
  PictureScaler scaler;
  std::vector<uint32_t> argb;
  scaler.Draw(f, false, 1600, 1200, PictureFilter::kSharp, argb);
  int wrong = 0;
  for (int y = 0; y < 1200; ++y) {
    // 1600 / 320 = 5 and 1200 / 200 = 6, so no output pixel straddles two source pixels and plain
    // division finds the one it shows.
    for (int x = 0; x < 1600; ++x) wrong += argb[y * 1600 + x] != Argb(f, x / 5, y / 6);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(SharpPicture, OnlyTheRowsOfAChangeAreDrawnAgainAndGiveTheWholePicture) {
  Frame f = StripedFrame(320, 200);
  PictureScaler scaler;
  std::vector<uint32_t> argb;
  EXPECT_EQ(scaler.Draw(f, false, 1440, 1080, PictureFilter::kSharp, argb), (std::pair{0, 1080}));
  // Nothing changed since the last call, so the range is empty.
  EXPECT_EQ(scaler.Draw(f, false, 1440, 1080, PictureFilter::kSharp, argb), (std::pair{0, 0}));
  f.pixels[100 * 320 + 7] ^= 0x55;  // row 100 shows on output rows 540..545
  const auto [first, end] = scaler.Draw(f, false, 1440, 1080, PictureFilter::kSharp, argb);
  // Two rows of slack on either side of 540..545 leave room for edge rows blended with source rows
  // 99 and 101.
  EXPECT_GE(first, 538);
  EXPECT_LE(end, 547);
  EXPECT_LT(first, end);
  PictureScaler fresh;
  std::vector<uint32_t> whole;
  fresh.Draw(f, false, 1440, 1080, PictureFilter::kSharp, whole);
  EXPECT_EQ(argb, whole);
  // A new palette draws everything.
  f.palette[3] = {1, 2, 3};
  EXPECT_EQ(scaler.Draw(f, false, 1440, 1080, PictureFilter::kSharp, argb), (std::pair{0, 1080}));
}

}  // namespace
}  // namespace lum

namespace lum {
namespace {

// How much of the output each source pixel covers: its pure pixels and its
// share of the blended ones.
std::vector<double> Coverage(const std::vector<AxisTap>& taps, int in_size) {
  // Each tap hands out exactly one output pixel, `weight` 256ths of it to `second` and the rest to
  // `first`: a weight of 64 adds 0.75 and 0.25. The sum over all source pixels is thus the number
  // of taps.
  std::vector<double> cover(in_size, 0.0);
  for (const AxisTap& t : taps) {
    cover[t.first] += 1.0 - t.weight / 256.0;
    cover[t.second] += t.weight / 256.0;
  }
  return cover;
}

TEST(SharpPicture, EverySourcePixelCoversTheSameShareOfTheOutput) {
  for (const auto& [out, in] : {std::pair{1080, 200},
                                {960, 200},
                                {1080, 400},
                                {768, 350},
                                {1440, 320},
                                {699, 400},
                                {480, 200},
                                {1200, 200}}) {
    const auto taps = AxisTaps(out, in, PictureFilter::kSharp);
    const auto cover = Coverage(taps, in);
    const double share = static_cast<double>(out) / in;
    double worst = 0;
    for (int i = 0; i < in; ++i) worst = std::max(worst, std::abs(cover[i] - share));
    // Half an output pixel is the most a source pixel may gain or lose against its fair share,
    // such as 5.4 for 1080 from 200.
    EXPECT_LE(worst, 0.5) << out << " from " << in;
    // From twice the size on, never two blended pixels side by side.
    for (int o = 1; o < out && share >= 2; ++o) {
      EXPECT_FALSE(taps[o].weight > 0 && taps[o - 1].weight > 0) << out << " from " << in;
    }
  }
  // Nearest sampling, by contrast, gives whole pixels: 4 or 5 for 4.8.
  const auto cover = Coverage(AxisTaps(960, 200, PictureFilter::kNearest), 200);
  // The smallest cover of 4 is 0.8 below the fair share of 4.8, more than the 0.5 the sharp filter
  // is held to above.
  EXPECT_EQ(*std::min_element(cover.begin(), cover.end()), 4.0);
}

}  // namespace
}  // namespace lum
