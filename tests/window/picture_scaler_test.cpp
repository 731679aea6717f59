// The 4:3 picture: its scale, its place in the window and its pixels.
#include "host/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include "runtime/display/frame_render.h"

namespace lum {
namespace {

TEST(PictureScaler, TheLargestWholeScaleFitsAndIsCentred) {
  struct Case {
    int window_w, window_h;
    PictureRect rect;
  };
  // The scale is the smaller of width / 640 and height / 480 in whole numbers, but at least 1, and
  // half of what is left over goes in front. 1920x1080 allows 3 across but 2 down, so the picture
  // is 1280x960 at (320, 60). In a window of 300x200 the offsets turn negative, (300 - 640) / 2 =
  // -170, and the picture hangs over every edge.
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
  // The source is (2 * out + 1) * in_size / (2 * out_size), rounded down. Output 1 of 480 from 200
  // gives 600 / 960 = 0 and output 2 gives 1000 / 960 = 1. The last output pixel must stay inside
  // the source, as in 479 giving 199.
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

Frame StripedFrame(int width_px, int height_px) {
  Frame f;
  f.mode = 13;
  f.width_px = width_px;
  f.height_px = height_px;
  f.pixels.resize(static_cast<size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y) {
    // A step right changes the value by 1 and a step down by 7, and the palette below gives each
    // of the 256 values its own colour, so sampling a direct neighbour by mistake is seen.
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
      // Wrong pixels are counted and reported once per size; a check on each could print over a
      // million lines at scale 2.
      int wrong = 0;
      for (int y = 0; y < out_h; ++y) {
        for (int x = 0; x < out_w; ++x) {
          // Worked out here and not through NearestSource, so a mistake there can't hide itself.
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
  f.pixels.assign(640 * 400, 0);
  // Entry 7 is the only one given a colour, so grey pixels can come only from the cursor.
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
  // Makes sure that some output pixels were expected to be grey; otherwise the loop would have
  // compared black with black.
  EXPECT_GT(lit, 0);
  // A blink draws only the cursor's rows again and gives the full picture.
  const auto [first, end] = scaler.CursorRows();
  EXPECT_EQ(first, 54);  // the first output row showing source row 32 + 13
  std::vector<uint32_t> blinked = on;
  scaler.RenderRows(f, false, first, end, blinked);
  EXPECT_EQ(blinked, off);
  scaler.RenderRows(f, true, first, end, blinked);
  EXPECT_EQ(blinked, on);
  // A cursor the frame hides stays hidden even in the lit phase of the blink.
  f.cursor_visible = false;
  scaler.Render(f, true, 1, on);
  EXPECT_EQ(on, off);
}

TEST(PictureScaler, ABlinkOfTheCursorBlockDrawsTheRowsOfItsCellAgain) {
  Frame f = StripedFrame(320, 200);
  CursorBlockArea block;
  block.x_px = 24, block.y_px = 20, block.width_px = 8, block.height_px = 4;
  // One value for each of the block's 8 * 4 pixels. The striped values there run from 164 to 192,
  // so 0 differs from all of them.
  block.other.assign(32, 0);
  f.cursor_block = block;
  PictureScaler scaler;
  std::vector<uint32_t> shown;
  scaler.Render(f, true, 1, shown);
  const auto [first, end] = scaler.CursorRows();
  // Output rows 48-57 show source rows 20-23 (200 rows stretched to 480).
  EXPECT_EQ(first, 48);
  // The end is one past the last row: row 57 shows source row 115 * 200 / 960 = 23, row 58 already
  // 24.
  EXPECT_EQ(end, 58);
  // Unlike the text cursor, the block is part of the frame's pixels, so the frame has to change
  // before any row is drawn again.
  ShowCursorBlock(f, false);
  std::vector<uint32_t> off;
  scaler.Render(f, false, 1, off);
  std::vector<uint32_t> blinked = shown;
  scaler.RenderRows(f, false, first, end, blinked);
  EXPECT_EQ(blinked, off);
  EXPECT_NE(blinked, shown);
}

}  // namespace
}  // namespace lum
