// The console on graphics screens: the fit check and an entry against 40 or
// 80 columns, and the entry cursor drawn by exclusive-or. How lines wrap and
// the window scrolls, mode by mode, is the display's (text_drawing_test).
#include <gtest/gtest.h>

#include "runtime/errors/raise.h"
#include "support/headless_machine.h"

namespace lum {
namespace {

using test::HeadlessMachine;

// Every mode these tests use is offered: a refusal fails the test.
void EnterMode(HeadlessMachine& m, int16_t mode) {
  ASSERT_NO_THROW(m.display().SetScreenMode(mode)) << "mode " << mode;
}

// True when any pixel of the text cell differs from colour 0.
bool CellMarked(Display& d, int row, int column) {
  const int cell_px = d.mode().cell_height_px;
  for (int y = (row - 1) * cell_px; y < row * cell_px; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      if (d.PixelAt(x, y) != 0) return true;
    }
  }
  return false;
}

TEST(GraphicsConsole, TheFitCheckUsesTheFortyColumnWidth) {
  HeadlessMachine m;
  ASSERT_NO_FATAL_FAILURE(EnterMode(m, 7));
  m.display().SetCursor(1, 30);
  m.console().PrintLine(std::string(12, 'x'));  // 11 columns are left
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));
}

TEST(GraphicsConsole, AnEntryWrapsAtTheScreensWidth) {
  HeadlessMachine m("1234567{Enter}");
  ASSERT_NO_FATAL_FAILURE(EnterMode(m, 13));
  EXPECT_EQ(m.console().ReadNumber(Bytes(35, '>')), 1234567);
  EXPECT_TRUE(CellMarked(m.display(), 2, 2));
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));
}

TEST(GraphicsConsole, TheCursorBlockMarksTheEntryAndGoesWithIt) {
  HeadlessMachine m("{wait 1}{Ins}{wait 1}7{Enter}");
  ASSERT_NO_FATAL_FAILURE(EnterMode(m, 13));
  bool marked_while_waiting = false;
  m.host().OnKeyWait([&] { marked_while_waiting = CellMarked(m.display(), 1, 4); });
  EXPECT_EQ(m.console().ReadNumber("N? "), 7);
  EXPECT_TRUE(marked_while_waiting);
  EXPECT_FALSE(CellMarked(m.display(), 1, 5));  // no block left behind
}

}  // namespace
}  // namespace lum
