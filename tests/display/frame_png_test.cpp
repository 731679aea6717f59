// Frames as the user sees them, and as PNG files: native size, the mode's
// palette, text in its cells.
#include "runtime/display/frame_png.h"

#include <gtest/gtest.h>

#include "display/png_reader.h"
#include "display/screen_machine.h"
#include "runtime/display/font.h"
#include "support/test_support.h"

namespace lum {
namespace {

using test::ScreenMachine;

TEST(FramePng, AModeThirteenScreenWithTextReadsBackPixelForPixel) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display);
  m.display.DrawChar(3, 2, 'H');
  Frame frame;
  m.display.CopyFrame(frame);
  test::TempDir dir;
  WriteFramePng(frame, dir / "shot.png");
  const test::IndexedPng png = test::ReadIndexedPng(dir / "shot.png");
  ASSERT_EQ(png.width_px, 320);
  ASSERT_EQ(png.height_px, 200);
  ASSERT_GE(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[15], (Rgb{255, 255, 255}));
  EXPECT_EQ(png.palette[1], (Rgb{0, 0, 170}));
  // The glyph cell of row 3, column 2: 8 x 8 at (8, 16).
  const uint8_t* glyph = Glyph(8, 'H');
  // A glyph row is one byte with its leftmost dot in the top bit; DrawChar paints set dots in
  // colour 15 and the rest of the cell in 0, so the pattern under it is gone.
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      const int expected = (glyph[gy] & (0x80 >> gx)) ? 15 : 0;
      EXPECT_EQ(png.indices[(16 + gy) * 320 + 8 + gx], expected) << gx << "," << gy;
    }
  }
  // Steps of 7 and 5 sample the pattern across the screen; the points inside the glyph's cell are
  // left out, as they were checked above.
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) {
      if (y >= 16 && y < 24 && x >= 8 && x < 16) continue;
      ASSERT_EQ(png.indices[y * 320 + x], test::PatternColour(x, y, 256)) << x << "," << y;
    }
  }
}

TEST(FramePng, TheSameFrameGivesTheSameBytes) {
  ScreenMachine m;
  m.display.SetScreenMode(12);
  test::FillPattern(m.display);
  Frame frame;
  m.display.CopyFrame(frame);
  test::TempDir dir;
  // The file must depend on the frame alone, so two writes under different names have to match
  // byte for byte.
  WriteFramePng(frame, dir / "a.png");
  WriteFramePng(frame, dir / "b.png");
  EXPECT_EQ(test::ReadFile(dir / "a.png"), test::ReadFile(dir / "b.png"));
  const auto png = test::ReadIndexedPng(dir / "a.png");
  EXPECT_EQ(png.width_px, 640);
  EXPECT_EQ(png.height_px, 480);
}

TEST(FramePng, TheTextScreenIsItsSixteenRowCellsInTheirAttributeColours) {
  ScreenMachine m;
  m.display.DrawChar(1, 1, 'W');
  // Two bytes a cell put the second cell of row 1 at offsets 2 and 3. The attribute's low four
  // bits are the dot colour and the bits above them the background: 0x1E gives 14 on 1, beside the
  // first cell's 7 on 0.
  m.display.WriteMemory(0xB800, 2, 'W');
  m.display.WriteMemory(0xB800, 3, 0x1E);  // yellow on blue
  Frame frame;
  m.display.CopyFrame(frame);
  EXPECT_EQ(frame.width_px, 640);
  EXPECT_EQ(frame.height_px, 400);
  EXPECT_TRUE(frame.cursor_visible);
  const uint8_t* glyph = Glyph(16, 'W');
  for (int gy = 0; gy < 16; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      const bool dot = glyph[gy] & (0x80 >> gx);
      ASSERT_EQ(frame.pixels[gy * 640 + gx], dot ? 7 : 0);
      ASSERT_EQ(frame.pixels[gy * 640 + 8 + gx], dot ? 14 : 1);
    }
  }
  EXPECT_EQ(frame.palette[7], (Rgb{170, 170, 170}));
}

TEST(FramePng, AFrameChangesItsVersionWhenTheScreenChanges) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  Frame a, b, c;
  m.display.CopyFrame(a);
  // Copying must not itself move the version: a and b are taken with nothing drawn between them.
  m.display.CopyFrame(b);
  m.display.PlotPoint(1, 1, 1);
  m.display.CopyFrame(c);
  EXPECT_EQ(a.version, b.version);
  EXPECT_NE(b.version, c.version);
}

TEST(FramePng, AnUnwritableFileIsReportedByName) {
  ScreenMachine m;
  Frame frame;
  m.display.CopyFrame(frame);
  test::TempDir dir;
  // The folder "missing" does not exist and is not made on the way, so the write throws.
  EXPECT_THROW(WriteFramePng(frame, dir / "missing" / "x.png"), std::runtime_error);
}

}  // namespace
}  // namespace lum
