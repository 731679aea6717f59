// Console text on graphics screens: cells in the foreground colour over 0,
// wrapping, the text window's scroll, clearing, and the entry cursor block.
#include <gtest/gtest.h>

#include "display/screen_machine.h"
#include "runtime/console/console.h"
#include "runtime/display/font.h"
#include "support/case_name.h"

namespace lum {
namespace {

using test::ScreenMachine;

// The base class's host and display are constructed before this member, so the console can be
// built on them.
struct ConsoleScreen : ScreenMachine {
  Console console{host, display};
};

// The cell's pixels as the glyph promises: foreground where it has a dot,
// 0 elsewhere.
void ExpectGlyph(const Display& d, int row, int column, uint8_t code) {
  const int h = d.mode().cell_height_px;
  const uint8_t* glyph = Glyph(h, code);
  for (int gy = 0; gy < h; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      // Bit 0x80 is the leftmost pixel: a glyph row of 0x18 expects the foreground at gx 3 and 4.
      const int expected = (glyph[gy] & (0x80 >> gx)) ? d.foreground() : 0;
      // A failed ASSERT leaves this helper only; the calling test goes on.
      ASSERT_EQ(d.PixelAt((column - 1) * 8 + gx, (row - 1) * h + gy), expected)
          << "code " << int{code} << " at " << gx << "," << gy;
    }
  }
}

// True when any pixel of the text cell differs from colour 0.
bool CellMarked(const Display& d, int row, int column) {
  const int cell_px = d.mode().cell_height_px;
  // Rows and columns count from 1, pixels from 0: row 2 with 8-pixel cells covers y 8 to 15.
  for (int y = (row - 1) * cell_px; y < row * cell_px; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (d.PixelAt(x, y) != 0) return true;
    }
  }
  return false;
}

TEST(TextDrawing, ACharacterReplacesThePictureUnderItsCellInEveryMode) {
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(mode);
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    test::FillPattern(m.display);
    // Taken before the character is drawn, so it holds the whole pattern to compare the
    // surroundings with.
    const auto outside = test::Pixels(m.display);
    m.display.DrawChar(2, 3, 'G');
    ExpectGlyph(m.display, 2, 3, 'G');
    const auto after = test::Pixels(m.display);
    const int w = m.display.mode().width_px, h = m.display.mode().cell_height_px;
    for (int y = 0; y < m.display.mode().height_px; ++y) {
      for (int x = 0; x < w; ++x) {
        // Column 3 is x 16 to 23, and row 2 is the second band of h pixel rows.
        const bool in_cell = x >= 16 && x < 24 && y >= h && y < 2 * h;
        if (!in_cell) {
          ASSERT_EQ(after[y * w + x], outside[y * w + x]) << x << "," << y;
        }
      }
    }
  }
}

TEST(TextDrawing, AFiftySevenCharacterLineInModeThirteenGoesOnAfterForty) {
  ConsoleScreen m;
  m.display.SetScreenMode(13);
  std::string line;
  for (int i = 0; i < 57; ++i) line += static_cast<char>('A' + i % 26);
  m.console.PrintLine(line);
  EXPECT_EQ(m.display.TextColumns(), 40);
  for (int i = 0; i < 40; ++i) ExpectGlyph(m.display, 1, i + 1, line[i]);
  // Character 40 lands in column 1 of row 2 and character 56 in column 17, which is why column 18
  // must still be empty.
  for (int i = 40; i < 57; ++i) ExpectGlyph(m.display, 2, i - 39, line[i]);
  EXPECT_FALSE(CellMarked(m.display, 2, 18));
  EXPECT_EQ(m.display.cursor_row(), 3);
  EXPECT_EQ(m.display.cursor_column(), 1);
}

// The graphics screens' text window, by mode: its rows, and how a line end
// on its last row moves the picture.
struct WindowRow {
  int mode;
  // Counts the screen's last row too, which does not scroll; the last row that does is rows - 1.
  int rows;
};

class TextWindow : public ::testing::TestWithParam<WindowRow> {};

TEST_P(TextWindow, ANewLineOnItsLastRowMovesThePictureUpOneCell) {
  ConsoleScreen m;
  m.display.SetScreenMode(static_cast<int16_t>(GetParam().mode));
  test::FillPattern(m.display);
  const auto before = test::Pixels(m.display);
  const int rows = m.display.TextRows(), cell = m.display.mode().cell_height_px;
  EXPECT_EQ(rows, GetParam().rows);
  const int w = m.display.mode().width_px;
  // The cursor goes on the last scrolling row, so the empty line's end has to scroll exactly once.
  m.display.SetCursor(rows - 1, 1);
  m.console.PrintLine("");
  const auto after = test::Pixels(m.display);
  for (int y = 0; y < m.display.mode().height_px; ++y) {
    for (int x = 0; x < w; ++x) {
      // Moved up one cell, the window's new last row blank, the screen's
      // last row as it was.
      int expected = before[y * w + x];
      // In mode 13, with 25 rows of 8 pixels, y 0 to 183 comes from 8 pixels lower, 184 to 191 is
      // blank, and 192 to 199 keeps its picture.
      if (y < (rows - 2) * cell) {
        expected = before[(y + cell) * w + x];
      } else if (y < (rows - 1) * cell) {
        expected = 0;
      }
      ASSERT_EQ(after[y * w + x], expected) << x << "," << y;
    }
  }
  EXPECT_EQ(m.display.cursor_row(), rows - 1);
}

// Forty lines are more than any of the tested windows holds, so the later ones scroll.
TEST_P(TextWindow, ManyLinesScrollAboveTheScreensLastRow) {
  ConsoleScreen m;
  m.display.SetScreenMode(static_cast<int16_t>(GetParam().mode));
  const int rows = GetParam().rows;
  for (int i = 0; i < 40; ++i) m.console.PrintLine("riga");
  EXPECT_EQ(m.display.cursor_row(), rows - 1);
  EXPECT_EQ(m.display.cursor_column(), 1);
  // The last line's own end scrolled it up to rows - 2, leaving rows - 1 blank for the cursor.
  EXPECT_TRUE(CellMarked(m.display, rows - 2, 1));
  EXPECT_FALSE(CellMarked(m.display, rows - 1, 1));
  EXPECT_FALSE(CellMarked(m.display, rows, 1));
}

// Mode 12 has 30 rows, so a scroll bound fixed at 25 would fail here.
INSTANTIATE_TEST_SUITE_P(Modes, TextWindow,
                         ::testing::Values(WindowRow{13, 25}, WindowRow{2, 25}, WindowRow{12, 30}),
                         [](const auto& info) {
                           return test::CaseName(info.index, "Mode", info.param.mode);
                         });

TEST(TextDrawing, TheTextScreenScrollsItsWindowAndKeepsTheLastRow) {
  ConsoleScreen m;
  m.display.DrawChar(1, 1, 'a');
  m.display.DrawChar(2, 1, 'b');
  m.display.DrawChar(24, 1, 'y');
  m.display.DrawChar(25, 1, 'z');
  m.display.ScrollTextWindow();
  EXPECT_EQ(m.display.CharAt(1, 1), 'b');
  EXPECT_EQ(m.display.CharAt(23, 1), 'y');
  EXPECT_EQ(m.display.CharAt(24, 1), ' ');
  // A text row is 80 cells of two bytes, character then attribute, so this offset is the attribute
  // of row 24, column 1. The scroll must set it as well as the blank.
  EXPECT_EQ(m.display.ReadMemory(0xB800, 23 * 160 + 1), 7);
  EXPECT_EQ(m.display.CharAt(25, 1), 'z');
}

TEST(TextDrawing, ClearingModeThirteenZeroesEveryPixelAndHomesTheCursor) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display, 1);
  // The character, the cursor and the point move state away from its defaults, so the checks below
  // show that the clear resets it.
  m.display.DrawChar(25, 40, 'x');
  m.display.SetCursor(12, 30);
  m.display.PlotPoint(3, 3, 3);
  m.display.ClearScreen(-1);
  const auto pixels = test::Pixels(m.display);
  EXPECT_EQ(pixels.size(), 64'000u);
  for (int colour : pixels) ASSERT_EQ(colour, 0);
  EXPECT_EQ(m.display.cursor_row(), 1);
  EXPECT_EQ(m.display.cursor_column(), 1);
  // The last point returns to the centre of the 320 x 200 screen, while the mode and the
  // foreground stay as they were.
  EXPECT_EQ(m.display.last_point(), std::make_pair(160, 100));
  EXPECT_EQ(m.display.mode().mode, 13);
  EXPECT_EQ(m.display.foreground(), 15);
}

TEST(TextDrawing, ClearingTheTextWindowOnlyKeepsTheLastRow) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display, 2);
  const auto before = test::Pixels(m.display);
  m.display.ClearScreen(2);
  const auto after = test::Pixels(m.display);
  for (size_t i = 0; i < after.size(); ++i) {
    // 24 text rows of 8 pixels make 192 pixel rows, so the first 61,440 pixels are cleared and the
    // rest, row 25, keep the pattern.
    ASSERT_EQ(after[i], i < size_t{320} * 192 ? 0 : before[i]) << i;
  }
}

TEST(TextDrawing, ClearingTheTextScreenBlanksWithAttributeSeven) {
  ScreenMachine m;
  // Offsets 0 and 1 are the character and the attribute of the top left cell; both must be reset
  // by the clear.
  m.display.WriteMemory(0xB800, 0, 'q');
  m.display.WriteMemory(0xB800, 1, 0x1F);
  // Row 25 is filled too, since region -1 clears the whole screen and not just the scrolling rows.
  m.display.DrawChar(25, 80, 'r');
  m.display.SetCursor(9, 9);
  m.display.ClearScreen(-1);
  EXPECT_EQ(m.display.CharAt(1, 1), ' ');
  EXPECT_EQ(m.display.ReadMemory(0xB800, 1), 7);
  EXPECT_EQ(m.display.CharAt(25, 80), ' ');
  EXPECT_EQ(m.display.cursor_row(), 1);

  m.display.DrawChar(3, 3, 'k');
  m.display.ClearScreen(1);  // no clip rectangle here: nothing happens
  EXPECT_EQ(m.display.CharAt(3, 3), 'k');
}

TEST(TextDrawing, RegionsOutsideMinusOneToTwoAreRefused) {
  ScreenMachine m;
  // -2 and 3 are the nearest values on either side of the accepted range.
  for (int region : {-2, 3, 100}) {
    EXPECT_EQ(test::RaisedError([&] { m.display.ClearScreen(static_cast<int16_t>(region)); }), 5);
  }
}

TEST(TextDrawing, TheCursorBlockIsDrawnByExclusiveOrAndRemovedTheSameWay) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display, 3);
  const auto before = test::Pixels(m.display);
  m.display.XorCursorBlock(4, 5, /*lower_half=*/true);
  for (int y = 24; y < 32; ++y) {
    for (int x = 32; x < 40; ++x) {
      const int was = before[y * 320 + x];
      // Exclusive or with 15 flips the low four bits: colour 200 becomes 199, and a second pass
      // makes it 200 again. Only y 28 to 31, the lower half of the cell, may change.
      ASSERT_EQ(m.display.PixelAt(x, y), y >= 28 ? was ^ 15 : was) << x << "," << y;
    }
  }
  m.display.XorCursorBlock(4, 5, true);
  EXPECT_EQ(test::Pixels(m.display), before);
}

TEST(TextDrawing, EveryCharacterHasAShapeInEveryCellHeight) {
  for (int height : kFontHeights_px) {
    for (int code = 0; code < 256; ++code) {
      const uint8_t* glyph = Glyph(height, static_cast<uint8_t>(code));
      int dots = 0;
      // Counts the rows that have ink, not single dots; zero means a blank shape.
      for (int y = 0; y < height; ++y) dots += glyph[y] != 0;
      // Glyph rows can be read up to 16 at every height, and those past the cell's height must be
      // zero.
      for (int y = height; y < 16; ++y) EXPECT_EQ(glyph[y], 0) << code << " row " << y;
      const bool blank = code == 0 || code == 32 || code == 255;
      EXPECT_EQ(dots == 0, blank) << "code " << code << " in " << height << "-row cells";
    }
  }
}

TEST(TextDrawing, LinesAndBlocksReachTheEdgesOfTheirCellsSoNeighboursJoin) {
  for (int h : kFontHeights_px) {
    SCOPED_TRACE(h);
    const uint8_t* horizontal = Glyph(h, 196);  // single line across
    const uint8_t* vertical = Glyph(h, 186);    // double line down
    const uint8_t* full = Glyph(h, 219);
    int across = 0;
    for (int y = 0; y < h; ++y) across += horizontal[y] == 0xFF;
    // Exactly one row is set across all eight pixels, so the line meets its neighbours on both
    // sides.
    EXPECT_EQ(across, 1);
    // The top and bottom rows must share a set bit, or vertical lines in stacked cells would not
    // meet.
    EXPECT_NE(vertical[0] & vertical[h - 1], 0);
    EXPECT_EQ(__builtin_popcount(vertical[0]), 2);
    for (int y = 0; y < h; ++y) EXPECT_EQ(full[y], 0xFF);
    // The half blocks: 223 fills from the top, 220 from the bottom, and 221 the left four pixels,
    // 0xF0.
    EXPECT_EQ(Glyph(h, 223)[0], 0xFF);
    EXPECT_EQ(Glyph(h, 223)[h - 1], 0);
    EXPECT_EQ(Glyph(h, 220)[h - 1], 0xFF);
    EXPECT_EQ(Glyph(h, 221)[0], 0xF0);
  }
}

}  // namespace
}  // namespace lum
