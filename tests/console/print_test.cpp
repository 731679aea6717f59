// Writing text on the text screen: the fit check, wrapping, line ends and
// the scrolling of the text window.
#include <gtest/gtest.h>

#include "support/headless_machine.h"

namespace lum {
namespace {

using test::HeadlessMachine;

// The 80th character leaves the wrap pending, so the line end moves down one row, not two, and the
// transcript gets a single newline.
TEST(PrintLine, EightyCharactersFromColumnOneFillOneRow) {
  HeadlessMachine m;
  const std::string text(80, 'x');
  m.console().PrintLine(text);
  EXPECT_EQ(m.Row(1), text);
  EXPECT_EQ(m.Row(2), "");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(m.Transcript(), text + "\n");
}

// Column 81 means that the row is full and the wrap still to come; it happens only when the next
// character is written.
TEST(PrintLine, AfterTheLastColumnTheColumnStandsPastTheWidth) {
  HeadlessMachine m;
  m.console().WriteText(std::string(80, 'a'));
  EXPECT_EQ(m.Cursor(), std::make_pair(1, 81));
  m.console().WriteChar('b');
  EXPECT_EQ(m.Row(2), "b");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 2));
  // A wrap is no line end in the transcript.
  EXPECT_EQ(m.Transcript(), std::string(80, 'a') + "b");
}

// Columns 70 to 80 hold 11 characters, too few for 20, so a line end comes first. Unlike a wrap,
// it does reach the transcript.
TEST(PrintLine, TwentyCharactersFromColumnSeventyStartOnTheNextRow) {
  HeadlessMachine m;
  const std::string text = "abcdefghijklmnopqrst";
  m.display().SetCursor(1, 70);
  m.console().PrintLine(text);
  EXPECT_EQ(m.Row(1), "");
  EXPECT_EQ(m.Row(2), text);
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));
  EXPECT_EQ(m.Transcript(), "\n" + text + "\n");
}

// No fit check here: the 11 columns left take the opening quote and ten letters, and the other ten
// letters and closing quote wrap.
TEST(PrintQuotedLine, TwentyCharactersFromColumnSeventyStartThereAndWrap) {
  HeadlessMachine m;
  m.display().SetCursor(1, 70);
  m.console().PrintQuotedLine("abcdefghijklmnopqrst");
  EXPECT_EQ(m.Row(1), std::string(69, ' ') + "\"abcdefghij");
  EXPECT_EQ(m.Row(2), "klmnopqrst\"");
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));
}

TEST(PrintQuotedLine, SeventySixCharactersTakeSeventyEightColumns) {
  HeadlessMachine m;
  const std::string text(76, 'q');
  m.console().PrintQuotedLine(text);
  EXPECT_EQ(m.Row(1), "\"" + text + "\"");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 1));
}

// From column 70 there are 80 - 70 + 1 = 11 columns left, so 11 characters stay and 12 move down.
// A text of 200 fits no row but still starts at column 1 of the first, and from column 81 even one
// character moves on.
TEST(PrintLine, TheFitCheckCountsTheCursorColumnItself) {
  struct Case {
    int column;
    size_t length;
    int first_row;
  };
  for (const Case& c : {Case{70, 11, 1}, Case{70, 12, 2}, Case{1, 200, 1}, Case{81, 1, 2}}) {
    HeadlessMachine m;
    m.display().SetCursor(1, c.column);
    m.console().PrintLine(std::string(c.length, 'z'));
    const bool on_first = m.Row(1).find('z') != std::string::npos;
    EXPECT_EQ(on_first ? 1 : 2, c.first_row) << c.column << " " << c.length;
  }
}

// With the column at 81, the line end uses up the pending wrap, so the cursor goes to row 2 and
// not row 3.
TEST(PrintLine, TheEmptyTextIsOnlyTheLineEnd) {
  HeadlessMachine m;
  m.console().WriteText(std::string(80, 'a'));
  m.console().PrintLine("");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(m.Row(2), "");
}

TEST(PrintLine, ALongTextContinuesOnTheFollowingRows) {
  HeadlessMachine m;
  m.console().PrintLine(std::string(170, 'w'));
  EXPECT_EQ(m.Row(1), std::string(80, 'w'));
  EXPECT_EQ(m.Row(2), std::string(80, 'w'));
  EXPECT_EQ(m.Row(3), std::string(10, 'w'));
  EXPECT_EQ(m.Cursor(), std::make_pair(4, 1));
}

TEST(LineEnd, OnTheWindowsLastRowScrollsTheWindowAndLeavesTheLastRow) {
  HeadlessMachine m;
  m.display().DrawChar(25, 1, '#');
  for (int i = 1; i <= 30; ++i) m.console().PrintLine("line " + std::to_string(i));
  EXPECT_EQ(m.Row(1), "line 8");
  EXPECT_EQ(m.Row(23), "line 30");
  EXPECT_EQ(m.Row(24), "");
  EXPECT_EQ(m.Row(25), "#");
  EXPECT_EQ(m.Cursor(), std::make_pair(24, 1));
}

// A single scroll puts the text on row 23; a wrap and a line end that both scrolled would leave it
// on row 22.
TEST(LineEnd, AnEightyCharacterLineOnTheLastRowLeavesNoEmptyRow) {
  HeadlessMachine m;
  m.display().SetCursor(24, 1);
  m.console().PrintLine(std::string(80, 'x'));
  EXPECT_EQ(m.Row(23), std::string(80, 'x'));
  EXPECT_EQ(m.Cursor(), std::make_pair(24, 1));
}

// The line feed moves down but keeps the column, so "cd" lands in columns 3 and 4. The carriage
// return then goes back to column 1 for the X, and the bell beeps without drawing anything.
TEST(DosWrite, CarriageReturnLineFeedAndBellAct) {
  HeadlessMachine m;
  m.console().DosWrite(Bytes("ab\ncd\rX\x07"));
  EXPECT_EQ(m.Row(1), "ab");
  EXPECT_EQ(m.Row(2), "X cd");
  EXPECT_EQ(m.host().beeps(), 1);
}

}  // namespace
}  // namespace lum
