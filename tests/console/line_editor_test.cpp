/*
 * Drives the line editor with key scripts and compares the text, position, insert flag and beeps
 * it ends with. Type applies the parsed keys one at a time to an editor of its own and copies the
 * state out before that editor goes, so no case sees what another left. One table pairs scripts
 * with results; separate tests cover refused keys, the 255-character limit and the keys that hand
 * control back to the caller.
 */
#include "runtime/console/line_editor.h"

#include <gtest/gtest.h>

#include "host/key_script.h"
#include "support/case_name.h"

namespace lum {
namespace {

struct Edited {
  Bytes text;
  // Counted from 0 and allowed to stand just past the text: after "abc" it is 3.
  size_t position = 0;
  bool insert = false;
  int beeps = 0;
};

// Types a key script into a fresh editor, up to (not including) Enter.
Edited Type(const char* script) {
  LineEditor editor;
  Edited e;
  for (const ScriptedKey& k : ParseKeyScript(script, false)) {
    const EditOutcome out = editor.Apply(k.key);
    // Counted, not asserted, so a script can run on past a refused key and the test can check the
    // total.
    if (out == EditOutcome::kBeep) ++e.beeps;
    // Enter itself has been applied by now; only the keys after it are skipped. Other outcomes,
    // such as the one for Ctrl+T, do not stop the loop.
    if (out == EditOutcome::kFinished) break;
  }
  e.text = editor.text();
  e.position = editor.position();
  e.insert = editor.insert_mode();
  return e;
}

struct Case {
  const char* script;
  const char* text;
  size_t position;
  bool insert;
};

class LineEditing : public ::testing::TestWithParam<Case> {};

TEST_P(LineEditing, LeavesTheEntryAndPosition) {
  const Edited e = Type(GetParam().script);
  EXPECT_EQ(e.text, GetParam().text) << GetParam().script;
  EXPECT_EQ(e.position, GetParam().position) << GetParam().script;
  EXPECT_EQ(e.insert, GetParam().insert) << GetParam().script;
}

// In "ab cd+ef" the runs start at 0, 3 and 6, so Ctrl+Left from the end at 8 gives 6, 3, 0 and
// then stays at 0, while Ctrl+F from 0 gives 3, 6 and 8. Tab writes blanks over the text unless
// insert mode is on, when it pushes the text right. The literal with \x01 is split before "b"
// because a hex escape would take that letter in as another digit.
INSTANTIATE_TEST_SUITE_P(
    All, LineEditing,
    ::testing::Values(
        Case{"abc", "abc", 3, false},
        // Overwrite, then insert.
        Case{"abc{Left}{Left}x", "axc", 2, false}, Case{"abc{Left}{Left}{Ins}x", "axbc", 2, true},
        Case{"ab{Ins}{Ins}{Left}x", "ax", 2, false},
        // Backspace: left of the position; at the start, the one at it.
        Case{"abc{Backspace}", "ab", 2, false}, Case{"abc{Home}{Backspace}", "bc", 0, false},
        Case{"abc{Left}{Ctrl+H}", "ac", 1, false}, Case{"{Backspace}", "", 0, false},
        Case{"abc{Home}{Del}", "bc", 0, false}, Case{"abc{Del}", "abc", 3, false},
        Case{"{Ins}abc{Backspace}", "ab", 2, true}, Case{"{Ins}ab{Left}{Del}", "a", 1, false},
        // Left stops at the start; Right types a blank at the end.
        Case{"a{Left}{Left}{Left}", "a", 0, false}, Case{"a{Right}{Right}", "a  ", 3, false},
        Case{"ab{Home}{Right}", "ab", 1, false},
        Case{"ab{Ctrl+]}{Ctrl+\\}{Ctrl+\\}", "ab ", 3, false},
        // Word moves over runs of letters and digits.
        Case{"ab cd+ef{Ctrl+Left}", "ab cd+ef", 6, false},
        Case{"ab cd+ef{Ctrl+Left}{Ctrl+Left}", "ab cd+ef", 3, false},
        Case{"ab cd+ef{Ctrl+B}{Ctrl+B}{Ctrl+B}{Ctrl+B}", "ab cd+ef", 0, false},
        Case{"ab cd+ef{Home}{Ctrl+Right}", "ab cd+ef", 3, false},
        Case{"ab cd+ef{Home}{Ctrl+F}{Ctrl+F}{Ctrl+F}", "ab cd+ef", 8, false},
        Case{"  ab{Home}{Ctrl+Right}", "  ab", 2, false}, Case{"abc{Home}{End}", "abc", 3, false},
        Case{"abc{Ctrl+K}{Ctrl+N}", "abc", 3, false},
        // Erasing.
        Case{"abcd{Left}{Left}{Ctrl+End}", "ab", 2, false},
        Case{"abcd{Home}{Ctrl+E}", "", 0, false}, Case{"abcd{Esc}", "", 0, false},
        Case{"abcd{Left}{Ctrl+U}x", "x", 1, false}, Case{"{Ins}ab{Esc}", "", 0, false},
        // Tab to the next multiple of 8.
        Case{"{Tab}", "        ", 8, false}, Case{"abc{Tab}x", "abc     x", 9, false},
        Case{"abcdefgh{Tab}", "abcdefgh        ", 16, false},
        Case{"abcdef{Home}{Tab}", "        ", 8, false},
        Case{"abcdefghij{Home}{Ins}{Tab}", "        abcdefghij", 8, true},
        // Control characters go in; ignored keys change nothing.
        Case{"a{Ctrl+A}b",
             "a\x01"
             "b",
             3, false},
        Case{"ab{F1}{Ctrl+J}{Ctrl+PrtSc}", "ab", 2, false},
        Case{"{Ins}a{Ctrl+J}{Left}b", "b", 1, false}, Case{"{Ins}a{F1}{Ctrl+T}", "a", 1, true},
        Case{"ab{Up}{Alt+X}", "ab", 2, false}),
    [](const auto& info) { return test::CaseName(info.index, info.param.script); });

// Seven refused keys must give seven beeps, one for each.
TEST(LineEditing, RefusedKeysBeepAndChangeNothing) {
  const Edited e = Type("ab{Up}{Down}{PgUp}{Ctrl+G}{Shift+Tab}{Alt+1}{Shift+F2}");
  EXPECT_EQ(e.text, "ab");
  EXPECT_EQ(e.beeps, 7);
}

TEST(LineEditing, TheEntryStopsAtTwoHundredFiftyFiveCharacters) {
  const std::string full(255, 'x');
  // The temporary string lives until the full expression ends, so the pointer from c_str() holds
  // for the whole call. Here y and z each meet a full entry and beep once.
  Edited e = Type((full + "yz").c_str());
  EXPECT_EQ(e.text, full);
  EXPECT_EQ(e.beeps, 2);
  // Overwriting does not grow it; inserting, a blank from Right or Tab would.
  e = Type((full + "{Home}ab").c_str());
  EXPECT_EQ(e.text.substr(0, 3), "abx");
  EXPECT_EQ(e.beeps, 0);
  // Three beeps: the inserted a, then the blank from Right and the Tab, both with the position at
  // 255.
  e = Type((full + "{Home}{Ins}a{End}{Right}{Tab}").c_str());
  EXPECT_EQ(e.text, full);
  EXPECT_EQ(e.beeps, 3);
}

// From 250 the next tab stop is 256, six blanks away, but only five fit below 255. Those five are
// kept, and the Tab beeps once, not once for each missing blank.
TEST(LineEditing, TabStopsWithABeepAtTheLimit) {
  const Edited e = Type((std::string(250, 'x') + "{Tab}").c_str());
  EXPECT_EQ(e.text, std::string(250, 'x') + "     ");
  EXPECT_EQ(e.beeps, 1);
}

TEST(LineEditing, EnterAndTheBreakKeysEndTheEntry) {
  // Hides the outer Case inside this test, as outcomes are compared here and not edited text.
  struct Case {
    const char* key;
    EditOutcome outcome;
  };
  for (const Case& c :
       {Case{"Enter", EditOutcome::kFinished}, Case{"Ctrl+M", EditOutcome::kFinished},
        Case{"Ctrl+C", EditOutcome::kInterrupt}, Case{"Ctrl+Break", EditOutcome::kInterrupt},
        Case{"Ctrl+T", EditOutcome::kKeyLabels}}) {
    LineEditor editor;
    // One character is typed first so that the text check can show that the ending key neither
    // adds to the entry nor clears it.
    editor.Apply(Key{'a', 0x1E});
    EXPECT_EQ(editor.Apply(*KeyFromName(c.key)), c.outcome) << c.key;
    EXPECT_EQ(editor.text(), "a") << c.key;
  }
}

}  // namespace
}  // namespace lum
