// Reading a value on the text screen: the echo, the line end, the redo rows,
// entries that span rows, the break keys and the function-key line.
#include <gtest/gtest.h>

#include "program/run_machine.h"
#include "runtime/errors/raise.h"
#include "support/case_name.h"
#include "support/headless_machine.h"

namespace lum {
namespace {

using test::HeadlessMachine;
// Three characters wide, so an entry starts in column 4 of its row.
const Bytes kPrompt = "N? ";

// Cuts blanks before a line end only, so the prompt of an empty entry, "N? ", compares as "N?".
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    out += c;
  }
  return out;
}

TEST(ReadNumber, EchoesTheEntryAfterThePromptAndEndsTheLine) {
  HeadlessMachine m("  12 {Enter}");
  EXPECT_EQ(m.console().ReadNumber(kPrompt), 12);
  EXPECT_EQ(m.Row(1), "N?   12");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 1));
  EXPECT_EQ(m.Transcript(), "N?   12 \n");
}

struct Redo {
  const char* keys;
  std::vector<std::string> rows;
  Single value;
};

class RedoRows : public ::testing::TestWithParam<Redo> {};

// One ReadNumber call works through the refused entries by itself and returns with the first one
// that reads.
TEST_P(RedoRows, AskAgainUntilAnEntryReads) {
  HeadlessMachine m(GetParam().keys);
  EXPECT_EQ(m.console().ReadNumber(kPrompt), GetParam().value);
  std::string transcript;
  for (size_t i = 0; i < GetParam().rows.size(); ++i) {
    EXPECT_EQ(m.Row(static_cast<int>(i) + 1), GetParam().rows[i]) << "row " << i + 1;
    transcript += GetParam().rows[i] + "\n";
  }
  EXPECT_EQ(WithoutTrailingBlanks(m.Transcript()), transcript);
  EXPECT_EQ(m.Cursor(), std::make_pair(static_cast<int>(GetParam().rows.size()) + 1, 1));
}

// A refusal leaves an empty row and the redo message, with an error text between them for 1E40,
// which a Single cannot hold, and for 40000%. In the last case the empty entry is not refused: it
// reads as 0.
INSTANTIATE_TEST_SUITE_P(
    All, RedoRows,
    ::testing::Values(
        Redo{"12x{Enter}3{Enter}", {"N? 12x", "", "Ricominciare da capo", "N? 3"}, 3},
        Redo{"1,5{Enter}1.5{Enter}", {"N? 1,5", "", "Ricominciare da capo", "N? 1.5"}, 1.5f},
        Redo{"1E40{Enter}7{Enter}", {"N? 1E40", "", "Overflow", "Ricominciare da capo", "N? 7"}, 7},
        Redo{"40000%{Enter}a{Enter}{Enter}",
             {"N? 40000%", "", "Mancata corrispondenza dei tipi", "Ricominciare da capo", "N? a",
              "", "Ricominciare da capo", "N?"},
             0}),
    [](const auto& info) { return test::CaseName(info.index, info.param.keys); });

// Quotes stay on the screen but are not part of the value.
TEST(ReadText, ReadsTheTextAndRefusesACommaOutsideQuotes) {
  HeadlessMachine m(" a,b {Enter}\"a,b\"{Enter}");
  EXPECT_EQ(m.console().ReadText(kPrompt), "a,b");
  EXPECT_EQ(m.Row(1), "N?  a,b");
  EXPECT_EQ(m.Row(3), "Ricominciare da capo");
  EXPECT_EQ(m.Row(4), "N? \"a,b\"");
}

TEST(ReadText, OneLetterWithBlanksAroundIsThatLetter) {
  HeadlessMachine m("  r  {Enter}");
  EXPECT_EQ(m.console().ReadText(kPrompt), "r");
}

TEST(ReadNumber, TheScreenShowsTheEntryAsEdited) {
  // 1234, Left twice, insert 9, Backspace, Home, overwrite 5, End, Tab, 6
  HeadlessMachine m("1234{Left}{Left}{Ins}9{Backspace}{Home}5{End}{Tab}6{Enter}");
  // "5234" then blanks to position 8 and 6: blanks inside are ignored.
  EXPECT_EQ(m.console().ReadNumber(kPrompt), 52346);
  // Tab counts from the start of the entry, not from the screen's edge: position 8 of the entry is
  // column 12 of the row.
  EXPECT_EQ(m.Row(1), "N? 5234    6");
}

// Two Dels leave 765, Ctrl+End removes the rest, and Enter then finds an empty entry, which reads
// as 0.
TEST(ReadNumber, DeletedCharactersLeaveNoTraceOnTheScreen) {
  HeadlessMachine m("98765{Home}{Del}{Del}{Ctrl+End}{Enter}{Esc}4{Enter}");
  EXPECT_EQ(m.console().ReadNumber(kPrompt), 0);
  EXPECT_EQ(m.Row(1), "N?");
}

// The prompt leaves five of the 80 columns, so 12345 stays on row 1 and 67890 wraps.
TEST(ReadNumber, AnEntryOverTwoRowsWrapsAndEndsFromTheRowOfThePosition) {
  const Bytes prompt(75, '>');
  HeadlessMachine m("1234567890{Enter}");
  EXPECT_EQ(m.console().ReadNumber(prompt), 1234567890.0f);
  EXPECT_EQ(m.Row(1), prompt + "12345");
  EXPECT_EQ(m.Row(2), "67890");
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));

  // Home puts the position back on row 1, so the line ends on row 2 although digits stand there.
  HeadlessMachine home("1234567890{Home}{Enter}");
  home.console().ReadNumber(prompt);
  EXPECT_EQ(home.Cursor(), std::make_pair(2, 1));
}

// 78 + 2 characters fill the row exactly; the line end must not add a second row to the wrap.
TEST(ReadNumber, AnEntryThatExactlyFillsTheRowLeavesNoEmptyRow) {
  HeadlessMachine m("12{Enter}");
  m.console().ReadNumber(Bytes(78, '>'));
  EXPECT_EQ(m.Row(1), Bytes(78, '>') + "12");
  EXPECT_EQ(m.Cursor(), std::make_pair(2, 1));
}

TEST(ReadNumber, APromptThatFillsTheRowPutsTheEntryOnTheNext) {
  HeadlessMachine m("5{Enter}");
  EXPECT_EQ(m.console().ReadNumber(Bytes(80, '>')), 5);
  EXPECT_EQ(m.Row(2), "5");
  EXPECT_EQ(m.Cursor(), std::make_pair(3, 1));
}

// Row 24 is the last that scrolls. The wrap moves the prompt up to row 23, and the line end, from
// row 24, moves it to row 22. Six Lefts from the end reach the 5, which the 0 overwrites, giving
// 1234067890.
TEST(ReadNumber, AnEntryGrowingPastTheWindowScrollsIt) {
  const Bytes prompt(75, '>');
  HeadlessMachine m("1234567890{Left}{Left}{Left}{Left}{Left}{Left}0{Enter}");
  m.display().SetCursor(24, 1);
  EXPECT_EQ(m.console().ReadNumber(prompt), 1234067890.0f);
  EXPECT_EQ(m.Row(22), prompt + "12340");
  EXPECT_EQ(m.Row(23), "67890");
  EXPECT_EQ(m.Row(24), "");
  EXPECT_EQ(m.Row(25), "");
  EXPECT_EQ(m.Cursor(), std::make_pair(24, 1));
}

TEST(ReadNumber, RefusedKeysAndAFullEntryBeep) {
  HeadlessMachine m("1{Up}{PgDn}{Alt+Z}" + std::string(300, '2') + "{Enter}");
  EXPECT_EQ(m.console().ReadText(kPrompt), "1" + std::string(254, '2'));
  // Up, PgDn and Alt+Z beep once each. The entry holds 255 characters, so after the 1 it takes 254
  // of the 300 twos and the other 46 beep.
  EXPECT_EQ(m.host().beeps(), 3 + 46);
  EXPECT_EQ(m.Row(4), std::string(18, '2'));  // 3 + 255 characters over 4 rows
}

TEST(ReadNumber, CtrlTShowsAndHidesTheFunctionKeyLine) {
  HeadlessMachine m("{Ctrl+T}1{Enter}{Ctrl+T}2{Enter}");
  m.console().ReadNumber(kPrompt);
  EXPECT_TRUE(m.console().key_labels_shown());
  const std::string labels = m.Row(25);
  // Ten labels of 8 columns put the "10" at index 72, and the row ends with it. The size is
  // asserted first because the loop indexes into the string.
  ASSERT_EQ(labels.size(), 74u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(labels[static_cast<size_t>(i) * 8], '1' + i);
  EXPECT_EQ(labels.substr(72), "10");
  m.console().ReadNumber(kPrompt);
  EXPECT_FALSE(m.console().key_labels_shown());
  EXPECT_EQ(m.Row(25), "");
}

// `armed` arms the trap before the read; `text` picks ReadText over ReadNumber. Neither may change
// the outcome.
struct Break {
  const char* keys;
  bool armed;
  bool text;
};

class BreakKeys : public ::testing::TestWithParam<Break> {};

TEST_P(BreakKeys, EndTheProgramAfterTheEntryWithTheExitPrompt) {
  HeadlessMachine m(GetParam().keys);
  const int code = RunMachine(m.services(), [&](Services& s) {
    if (GetParam().armed) s.trap.Arm();
    if (GetParam().text) {
      s.console.ReadText(kPrompt);
    } else {
      s.console.ReadNumber(kPrompt);
    }
    s.console.PrintLine("never");
  });
  EXPECT_EQ(code, 0);
  // The break message follows the whole entry, even when Left has moved the position back onto the
  // 2.
  EXPECT_EQ(m.Row(1), "N? 12*Interruzione*");
  EXPECT_EQ(m.Row(2), "Premere un tasto per tornare al sistema");
  EXPECT_EQ(m.Transcript(), "N? 12*Interruzione*\nPremere un tasto per tornare al sistema\n");
}

// The key after the break is typed at the exit prompt: the flush does not eat
// keys the script has not yet typed.
INSTANTIATE_TEST_SUITE_P(
    All, BreakKeys,
    ::testing::Values(Break{"12{Ctrl+C}x", false, false}, Break{"12{Ctrl+Break}x", false, false},
                      Break{"12{Ctrl+C}x", true, false}, Break{"12{Left}{Ctrl+C}x", false, true}),
    [](const auto& info) { return test::CaseName(info.index, info.param.keys); });

// The fourth poll passes over Ctrl+Break and Ctrl+Up within the one call and returns the "a"
// behind them.
TEST(PollKey, GivesOneKeyPerPollAndDropsWhatItDoesNotReport) {
  HeadlessMachine m("{F1}{Up}{Ctrl+C}{Ctrl+Break}{Ctrl+Up}a");
  EXPECT_EQ(m.console().PollKey(), Bytes({'\0', 59}));
  EXPECT_EQ(m.console().PollKey(), Bytes({'\0', 72}));
  EXPECT_EQ(m.console().PollKey(), "\x03");
  EXPECT_EQ(m.console().PollKey(), "a");
  EXPECT_EQ(m.console().PollKey(), "");
}

TEST(PollKey, WithNothingTypedReturnsAtOnce) {
  HeadlessMachine m;
  EXPECT_EQ(m.console().PollKey(), "");
}

TEST(WaitForKey, ADroppedKeyDoesNotEndTheWait) {
  HeadlessMachine m("{Ctrl+Break}{Alt+Up}b");
  m.console().WaitForKey();
  // The wait has used up the "b" that ended it, so nothing is left to poll.
  EXPECT_EQ(m.console().PollKey(), "");

  // With no reportable key left in the script, the wait can end only by the host's shutdown
  // exception.
  HeadlessMachine only_dropped("{Ctrl+Break}");
  try {
    only_dropped.console().WaitForKey();
    ADD_FAILURE() << "the wait ended on a dropped key";
  } catch (const HostShutdown& shutdown) {
    EXPECT_EQ(shutdown.exit_code, 3);
  }
}

}  // namespace
}  // namespace lum
