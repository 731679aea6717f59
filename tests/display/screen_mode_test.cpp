// Setting a screen mode: the modes each adapter offers, their geometry, the
// refusals that leave everything as it was, and the state a new mode starts
// with.
#include <gtest/gtest.h>

#include "display/screen_machine.h"

namespace lum {
namespace {

using test::RaisedError;
using test::ScreenMachine;

struct ModeRow {
  int mode, width_px, height_px, colours, bits, planes, columns, rows, cell_height_px, foreground;
};

TEST(ScreenModes, EachVgaModeHasItsResolutionColoursAndTextGeometry) {
  // The columns of this table hang together: width is text columns times 8, height is text rows
  // times the cell height, and colours is 2 to the power of bits times planes. Mode 9 has 80 * 8 =
  // 640, 25 * 14 = 350 and 2^4 = 16. The foreground is the highest colour except in mode 13, where
  // it is 15 out of 256.
  const ModeRow rows[] = {
      {1, 320, 200, 4, 2, 1, 40, 25, 8, 3},     {2, 640, 200, 2, 1, 1, 80, 25, 8, 1},
      {7, 320, 200, 16, 1, 4, 40, 25, 8, 15},   {8, 640, 200, 16, 1, 4, 80, 25, 8, 15},
      {9, 640, 350, 16, 1, 4, 80, 25, 14, 15},  {10, 640, 350, 4, 1, 2, 80, 25, 14, 3},
      {11, 640, 480, 2, 1, 1, 80, 30, 16, 1},   {12, 640, 480, 16, 1, 4, 80, 30, 16, 15},
      {13, 320, 200, 256, 8, 1, 40, 25, 8, 15},
  };
  for (const ModeRow& r : rows) {
    SCOPED_TRACE(r.mode);
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(r.mode));
    const ScreenModeInfo& i = m.display.mode();
    EXPECT_EQ(i.mode, r.mode);
    EXPECT_EQ(i.width_px, r.width_px);
    EXPECT_EQ(i.height_px, r.height_px);
    EXPECT_EQ(i.colours, r.colours);
    EXPECT_EQ(i.bits_per_pixel, r.bits);
    EXPECT_EQ(i.planes, r.planes);
    EXPECT_EQ(m.display.TextColumns(), r.columns);
    EXPECT_EQ(m.display.TextRows(), r.rows);
    EXPECT_EQ(i.cell_height_px, r.cell_height_px);
    EXPECT_EQ(m.display.foreground(), r.foreground);
  }
}

TEST(ScreenModes, ModeNineHasFourColoursInTwoPlanesWithSixtyFourKilobytes) {
  ScreenMachine m("ega64");
  m.display.SetScreenMode(9);
  EXPECT_EQ(m.display.mode().colours, 4);
  EXPECT_EQ(m.display.mode().planes, 2);
  EXPECT_EQ(m.display.foreground(), 3);
  // Colour 9 is limited to the top colour 3; keeping only its two low bits would give 1 instead.
  m.display.PlotPoint(3, 3, 9);
  EXPECT_EQ(m.display.ReadPoint(3, 3), 3);
  ScreenMachine full("ega");
  full.display.SetScreenMode(9);
  EXPECT_EQ(full.display.mode().colours, 16);
}

TEST(ScreenModes, RefusedModesRaiseFiveAndLeaveTheScreenAsItWas) {
  struct Case {
    const char* adapter;
    int mode;
  };
  // Both ends of the 16-bit range are here, and 256 too, whose low byte alone would be mode 0. The
  // EGA rows name modes that the VGA adapter does offer, so the refusal depends on the adapter.
  const Case cases[] = {{"vga", 5},   {"vga", 6},    {"vga", 14},    {"vga", 255},   {"vga", -1},
                        {"vga", 256}, {"vga", 3},    {"vga", 4},     {"ega", 12},    {"ega", 11},
                        {"ega", 13},  {"ega64", 12}, {"vga", 32767}, {"vga", -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    ScreenMachine m(c.adapter);
    // Picture, cursor and last point are all moved away from the values a fresh mode starts with,
    // so that a refusal which reset any of them first would be noticed.
    m.display.SetScreenMode(7);
    m.display.PlotPoint(10, 10, 9);
    m.display.DrawChar(3, 4, 'Q');
    m.display.SetCursor(5, 6);
    m.display.PlotPoint(100, 50, 2);
    const auto before = test::Pixels(m.display);
    EXPECT_EQ(RaisedError([&] { m.display.SetScreenMode(static_cast<int16_t>(c.mode)); }), 5);
    EXPECT_EQ(m.display.mode().mode, 7);
    EXPECT_EQ(test::Pixels(m.display), before);
    EXPECT_EQ(m.display.cursor_row(), 5);
    EXPECT_EQ(m.display.cursor_column(), 6);
    EXPECT_EQ(m.display.last_point(), std::make_pair(100, 50));
  }
}

TEST(ScreenModes, TheSameModeAgainChangesNothing) {
  ScreenMachine m;
  m.display.DrawChar(2, 3, 'Z');
  m.display.SetCursor(2, 4);
  // Mode 0 is the screen the machine starts in, so this is already a repeat and must keep the text
  // and the cursor.
  m.display.SetScreenMode(0);
  EXPECT_EQ(m.display.CharAt(2, 3), 'Z');
  EXPECT_EQ(m.display.cursor_column(), 4);

  m.display.SetScreenMode(13);
  m.display.PlotPoint(1, 1, 77);
  m.display.SetScreenMode(13);
  EXPECT_EQ(m.display.ReadPoint(1, 1), 77);
  EXPECT_EQ(m.display.last_point(), std::make_pair(1, 1));
}

TEST(ScreenModes, ANewModeStartsClearedWithItsStateReset) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display);
  m.display.SetCursor(7, 9);
  // Left pending on purpose: the mode change has to drop it, or TakeStartPoint below would return
  // (5, 5) instead of the new screen's centre.
  m.display.SetStartPoint(5, 5);
  m.display.SetScreenMode(12);
  EXPECT_EQ(m.display.cursor_row(), 1);
  EXPECT_EQ(m.display.cursor_column(), 1);
  EXPECT_EQ(m.display.last_point(), std::make_pair(320, 240));
  EXPECT_EQ(m.display.foreground(), 15);
  EXPECT_EQ(m.display.TakeStartPoint(), std::make_pair(320, 240));  // none pending
  for (int colour : test::Pixels(m.display)) ASSERT_EQ(colour, 0);
}

TEST(ScreenModes, TheEndRestoresTheStartUpTextScreen) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  m.display.PlotPoint(0, 0, 4);
  // Only the display's step is run, without the rest of an ending. The display was built with this
  // same ending object, and that is how the step reaches it.
  m.ending.RunCleanUp(CleanUpStep::kDisplay);
  EXPECT_TRUE(m.display.mode().text());
  EXPECT_EQ(m.display.TextColumns(), 80);
  EXPECT_EQ(m.display.TextRows(), 25);
  EXPECT_EQ(m.display.cursor_row(), 1);
  EXPECT_EQ(m.display.CharAt(1, 1), ' ');
}

TEST(ScreenModes, TheEndLeavesTheStartUpScreenAloneWhenItIsStillThere) {
  ScreenMachine m;
  // The character shows whether the clean-up cleared the screen: with the mode unchanged since
  // start-up, it must leave the contents in place.
  m.display.DrawChar(4, 4, 'K');
  m.ending.RunCleanUp(CleanUpStep::kDisplay);
  EXPECT_EQ(m.display.CharAt(4, 4), 'K');
}

}  // namespace
}  // namespace lum
