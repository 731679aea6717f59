/*
 * Checks how script text becomes keys with BIOS codes and delays in clock ticks, and how a
 * scripted keyboard then hands them out. Most cases go through two helpers: one parses and drops
 * the delays, the other turns the parse exception into its message so that faults can be compared
 * as strings. The last tests feed parsed scripts to a keyboard on a virtual clock, where a wait
 * moves the time forward instead of sleeping, so exact tick counts can be expected.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/headless/virtual_clock.h"
#include "host/scripted_keyboard.h"

namespace lum {
namespace {

// Delays are dropped here, so a test about waits has to call ParseKeyScript itself. The true makes
// line ends type Enter.
std::vector<Key> Keys(const std::string& script) {
  std::vector<Key> out;
  for (const auto& k : ParseKeyScript(script, true)) out.push_back(k.key);
  return out;
}

// Each key is a character and a scan code. Keys without a character have 0 in the first place, and
// the Grey ones 0xE0, which is what tells {Up} from {Grey+Up}. Ctrl with a letter gives the
// letter's place in the alphabet, as in 3 for C, and the last row shows that names ignore case.
TEST(KeyScript, NamedKeysGiveTheirBiosCodes) {
  struct Case {
    const char* script;
    Key key;
  };
  const Case cases[] = {
      {"{Enter}", {13, 0x1C}},      {"{Esc}", {27, 0x01}},       {"{Tab}", {9, 0x0F}},
      {"{Backspace}", {8, 0x0E}},   {"{Del}", {0, 0x53}},        {"{Ins}", {0, 0x52}},
      {"{Home}", {0, 0x47}},        {"{End}", {0, 0x4F}},        {"{PgUp}", {0, 0x49}},
      {"{PgDn}", {0, 0x51}},        {"{Up}", {0, 0x48}},         {"{Down}", {0, 0x50}},
      {"{Left}", {0, 0x4B}},        {"{Right}", {0, 0x4D}},      {"{F1}", {0, 59}},
      {"{F10}", {0, 0x44}},         {"{F11}", {0, 0x85}},        {"{F12}", {0, 0x86}},
      {"{Shift+F1}", {0, 0x54}},    {"{Ctrl+F1}", {0, 0x5E}},    {"{Alt+F1}", {0, 0x68}},
      {"{Ctrl+Left}", {0, 0x73}},   {"{Ctrl+Right}", {0, 0x74}}, {"{Ctrl+Home}", {0, 0x77}},
      {"{Ctrl+End}", {0, 0x75}},    {"{Ctrl+PgUp}", {0, 0x84}},  {"{Ctrl+PgDn}", {0, 0x76}},
      {"{Ctrl+C}", {3, 0x2E}},      {"{Ctrl+Break}", {0, 0}},    {"{Alt+X}", {0, 0x2D}},
      {"{Alt+1}", {0, 0x78}},       {"{Alt+-}", {0, 0x82}},      {"{Alt+=}", {0, 0x83}},
      {"{Shift+Tab}", {0, 0x0F}},   {"{Ctrl+2}", {0, 0x03}},     {"{Grey+Up}", {0xE0, 0x48}},
      {"{Grey+Del}", {0xE0, 0x53}}, {"{Ctrl+]}", {29, 0x1B}},    {"{Ctrl+\\}", {28, 0x2B}},
      {"{Ctrl+Up}", {0, 0x8D}},     {"{Ctrl+PrtSc}", {0, 0x72}}, {"{ctrl+t}", {20, 0x14}},
  };
  for (const auto& c : cases) {
    const auto keys = Keys(c.script);
    // An assertion, since keys[0] below must not be read from an empty list.
    ASSERT_EQ(keys.size(), 1u) << c.script;
    EXPECT_EQ(keys[0], c.key) << c.script << " gave " << KeyName(keys[0]);
  }
}

// A doubled brace types one brace, with the scan code of the key that carries it. The two
// characters beyond ASCII arrive as UTF-8 and leave as their code page 437 bytes with scan code 0.
TEST(KeyScript, TextBracesLineEndsAndCodePage437Characters) {
  EXPECT_EQ(Keys("a{{b}}\n"),
            (std::vector<Key>{{'a', 0x1E}, {'{', 0x1A}, {'b', 0x30}, {'}', 0x1B}, {13, 0x1C}}));
  EXPECT_EQ(Keys("ò°"), (std::vector<Key>{{0x95, 0}, {0xF8, 0}}));
  EXPECT_EQ(Keys("\r\n").size(), 1u);
}

TEST(KeyScript, WaitDelaysTheNextKey) {
  const auto keys = ParseKeyScript("a{wait 1}b{wait 0.5}{wait 0.5}c", true);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].delay_ticks, 0u);
  EXPECT_EQ(keys[1].delay_ticks, 583u);  // 1 s is 582.6 ticks
  // Each wait is rounded to whole ticks by itself and then added, so the expected value is twice
  // the half second and not the ticks of one second.
  EXPECT_EQ(keys[2].delay_ticks, 2 * SecondsToTicks(0.5));
}

// Lines and columns count from 1, and the column is that of the opening brace: in "cd{Foo}" it is
// 3. The messages are searched for as parts, because some rows give just the start or the middle.
TEST(KeyScript, FaultsNameLineAndColumn) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"ab\ncd{Foo}", "line 2, column 3: unknown key {Foo}"},
      {"x{Enter", "line 1, column 2: '{' without its '}'"},
      {"x}", "line 1, column 2: a lone '}'"},
      {"ok\n\xE2\x82\xAC", "line 2, column 1: character U+20AC"},  // the euro sign
      {"{wait x}", "line 1, column 1: unknown key {wait x}"},
      {"{Ctrl+Alt+X}", "unknown key"},
  };
  for (const auto& c : cases) {
    try {
      ParseKeyScript(c.script, true);
      ADD_FAILURE() << c.script << " was accepted";
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.script << ": " << e.what();
    }
  }
}

// The message of the fault a script gives; empty when it is accepted.
std::string FaultOf(const std::string& script) {
  // Just the script's own fault is caught; any other exception escapes and fails the test that
  // called.
  try {
    ParseKeyScript(script, true);
  } catch (const KeyScriptError& e) {
    return e.what();
  }
  return "";
}

// The rows walk the edges of UTF-8: overlong forms in two and three bytes, the surrogate U+D800,
// U+110000 just past the last character, a lead byte that no character has, a sequence cut short
// and a lone continuation byte. U+0085 is well formed, so it gets the other message, that the code
// page lacks it.
TEST(KeyScript, OnlyTheShortestUtf8FormsOfRealCharactersAreTyped) {
  struct Case {
    std::string script;
    const char* message;
  };
  const Case cases[] = {
      {"ab\xC0\xAF", "line 1, column 3: not valid UTF-8 (\\xC0\\xAF)"},  // an overlong '/'
      {"\xE0\x80\xAF", "line 1, column 1: not valid UTF-8 (\\xE0\\x80\\xAF)"},
      {"x\n\xED\xA0\x80", "line 2, column 1: not valid UTF-8 (\\xED\\xA0\\x80)"},  // a surrogate
      {"\xF4\x90\x80\x80", "line 1, column 1: not valid UTF-8 (\\xF4\\x90\\x80\\x80)"},
      {"\xF5\x80\x80\x80", "line 1, column 1: not valid UTF-8 (\\xF5\\x80\\x80\\x80)"},
      {"\xC3", "line 1, column 1: not valid UTF-8 (\\xC3)"},  // cut short
      {"\x80", "line 1, column 1: not valid UTF-8 (\\x80)"},
      {"\xC2\x85", "line 1, column 1: character U+0085 is not in code page 437"},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultOf(c.script), c.message) << Excerpt(c.script);
  // The shortest forms of the same range are typed.
  EXPECT_EQ(Keys("\xC3\xB2\xE2\x96\x88"), (std::vector<Key>{{0x95, 0}, {0xDB, 0}}));
}

TEST(KeyScript, AWaitTakesPlainDecimalSecondsAndNothingElse) {
  // The first script needs its length of 13 spelled out: from a plain literal the string would end
  // at the NUL. A parser that stopped at that NUL would read a valid 1.
  const std::string refused[] = {
      std::string("{wait 1\0junk}", 13),
      "{wait 0x10}",
      "{wait -1}",
      "{wait +1}",
      "{wait 1e3}",
      "{wait  1}",
      "{wait 1 }",
      "{wait\t1}",
      "{wait .5}",
      "{wait 1.}",
      "{wait 1.2.3}",
      "{wait 1,5}",
      "{wait inf}",
      "{wait nan}",
      "{wait 1000000}",
      "{wait 999999.99999999999999}",  // rounds to a million
      "{wait }",
  };
  for (const auto& script : refused) {
    const std::string fault = FaultOf(script);
    EXPECT_EQ(fault.rfind("line 1, column 1: unknown key {", 0), 0u) << Excerpt(script) << fault;
  }
  // A CR ends the line, and with it the name.
  EXPECT_EQ(FaultOf("{wait \r5}"), "line 1, column 1: '{' without its '}'");
  struct Case {
    const char* script;
    uint64_t ticks;
  };
  // Leading zeros do not make a number octal: 007.5 s is 4369.6 ticks, rounded to 4370. 999999.9
  // lies just under the million seconds refused above.
  const Case accepted[] = {
      {"{wait 1}x", 583},      {"{WAIT 1}x", 583}, {"{wait 0.25}x", SecondsToTicks(0.25)},
      {"{wait 007.5}x", 4370}, {"{wait 0}x", 0},   {"{wait 999999.9}x", SecondsToTicks(999999.9)},
      {"{wait 0.000}x", 0},
  };
  // The x is there to carry the delay, as a wait is not a key and the list would otherwise be
  // empty.
  for (const auto& c : accepted) {
    const KeyScript keys = ParseKeyScript(c.script, true);
    ASSERT_EQ(keys.size(), 1u) << c.script;
    EXPECT_EQ(keys[0].delay_ticks, c.ticks) << c.script;
  }
  EXPECT_EQ(ParsePlainSeconds("12.50"), 12.5);
  EXPECT_EQ(ParsePlainSeconds("1e3"), std::nullopt);
}

TEST(KeyScript, CrLfAndCrLfAreEachOneLineEndEverywhere) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"a\r{Foo}", "line 2, column 1: unknown key {Foo}"},
      {"a\rb\n{Foo}", "line 3, column 1: unknown key {Foo}"},
      {"a\r\n\r\n{Foo}", "line 3, column 1: unknown key {Foo}"},
      {"\n\r\r\n\n\rx}", "line 6, column 2: a lone '}' (write '}}' for the brace)"},
      {"{Enter}\r{Foo}", "line 2, column 1: unknown key {Foo}"},
      {"{Enter}\r\n{wait 1}\r{Tab}x{Foo}", "line 3, column 7: unknown key {Foo}"},
      {"{Ent\rer}", "line 1, column 1: '{' without its '}'"},
      {"ab{Enter\r\n}", "line 1, column 3: '{' without its '}'"},
  };
  for (const auto& c : cases) EXPECT_EQ(FaultOf(c.script), c.message) << Excerpt(c.script);
  const Key enter{13, 0x1C};
  // The final LF and CR give two Enters, the CR LF before d one.
  EXPECT_EQ(
      Keys("a\rb\nc\r\nd\n\r"),
      (std::vector<Key>{
          {'a', 0x1E}, enter, {'b', 0x30}, enter, {'c', 0x2E}, enter, {'d', 0x20}, enter, enter}));
}

// Script text can be huge or hold control bytes, so the message quotes 20 characters of this name
// of a million and writes unprintable bytes as \x escapes.
TEST(KeyScript, AFaultQuotesAShortEscapedExcerptOnly) {
  const std::string long_name(1 << 20, 'x');
  const std::string fault = FaultOf("{" + long_name + "}");
  EXPECT_EQ(fault, "line 1, column 1: unknown key {xxxxxxxxxxxxxxxxxxxx...}");
  EXPECT_EQ(FaultOf("{F\x01\x1B[2J\x7F}"), "line 1, column 1: unknown key {F\\x01\\x1B[2J\\x7F}");
  EXPECT_EQ(FaultOf(std::string("{a\0b}", 5)), "line 1, column 1: unknown key {a\\x00b}");
  // The name is 107 characters long. Quoted whole, it would make a message of at least 139, so 131
  // shows that it was cut.
  EXPECT_EQ(FaultOf("{wait 5" + std::string(100, '0') + "x}").size(), 131u);
  for (const std::string& script :
       {std::string("{\xC3\xA8}"), std::string("{Ctrl+\xE2\x82\xAC}")}) {
    // Both scripts lack the closing brace and hold bytes beyond ASCII. Where char is signed such
    // bytes are negative and fail the first comparison, elsewhere the second.
    for (const char c : FaultOf(script)) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << Excerpt(script);
    }
  }
  EXPECT_EQ(Excerpt("abc", 2), "ab...");
}

TEST(KeyScript, AFaultSaysWhereItIs) {
  try {
    ParseKeyScript("ok\r\nab}", true);
    FAIL() << "accepted";
  } catch (const KeyScriptError& e) {
    EXPECT_EQ(e.line(), 2u);
    EXPECT_EQ(e.column(), 3u);
    // The offset counts bytes from 0, with CR and LF as two, so the brace after "ok", CR, LF and
    // "ab" is at 6.
    EXPECT_EQ(e.offset(), 6u);
    // Wrapping a fault to name its source puts the name in front and keeps the position.
    const KeyScriptError said("key script k.keys", e);
    EXPECT_STREQ(said.what(),
                 "key script k.keys, line 2, column 3: a lone '}' (write '}}' for the brace)");
    EXPECT_EQ(said.offset(), 6u);
  }
}

TEST(KeyScript, ScriptsSplitAtALineEndAppendToTheWhole) {
  const std::string whole = "ab{wait 1}\r\n{wait 2}\n{F1}{wait 0.5}\rc{wait 3}";
  for (const bool enter : {true, false}) {
    const KeyScript expected = ParseKeyScript(whole, enter);
    // Each cut falls right after a line end: 12 after the CR LF, 21 after the LF, 36 after the CR.
    // A cut inside the CR LF would make two line ends of one.
    for (const size_t cut : {size_t{12}, size_t{21}, size_t{36}}) {
      KeyScript parts = ParseKeyScript(whole.substr(0, cut), enter);
      parts.Append(ParseKeyScript(whole.substr(cut), enter));
      EXPECT_EQ(parts, expected) << cut << (enter ? " with Enter" : "");
    }
  }
  // A wait at the end of one script delays the first key of the next.
  KeyScript first = ParseKeyScript("a{wait 1}", false);
  EXPECT_EQ(first.trailing_delay(), 583u);
  // The 583 ticks left over from the first script join the 583 before b, which gives 1166.
  first.Append(ParseKeyScript("{wait 1}b", false));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1].delay_ticks, 2 * 583u);
  EXPECT_EQ(first.TotalDelayTicks(), 2 * 583u);
}

// TakeKey looks at the present moment and leaves the clock alone, while WaitKey moves it to the
// tick the next key is due. The flush finds nothing to drop, as b has not entered the buffer yet.
// With no live user, waiting on a used-up script ends the run with exit code 3.
TEST(ScriptedKeyboard, AKeyEntersOnlyWhenLookedForDueAndTheBufferIsEmpty) {
  VirtualClock clock;
  ScriptedKeyboard kb(clock, ParseKeyScript("ab{wait 1}c", true), false);
  EXPECT_EQ(kb.TakeKey(), (Key{'a', 0x1E}));
  kb.Flush();  // a flush never eats a scripted key
  EXPECT_EQ(kb.TakeKey(), (Key{'b', 0x30}));
  EXPECT_EQ(kb.TakeKey(), std::nullopt);  // 'c' is not due yet
  EXPECT_EQ(clock.Now(), 0u);
  EXPECT_EQ(kb.WaitKey(), (Key{'c', 0x2E}));  // the wait moves the clock to it
  EXPECT_EQ(clock.Now(), 583u);
  try {
    kb.WaitKey();
    ADD_FAILURE() << "a used-up script must end the wait";
  } catch (const HostShutdown& s) {
    EXPECT_EQ(s.exit_code, 3);
  }
}

// The clock hears of a wait for a key of the user, and of no other wait:
// only then may it sleep.
TEST(ScriptedKeyboard, TellsTheClockOfAWaitForTheUsersKeyOnly) {
  // Records each KeyWait call. The on_wait hook lets the test type a key from inside the wait,
  // which stands in for a user without a second thread.
  struct HearingClock : VirtualClock {
    std::vector<bool> waits;
    std::function<void()> on_wait;
    void KeyWait(bool waiting) override {
      waits.push_back(waiting);
      if (waiting && on_wait) on_wait();
    }
  } clock;
  ScriptedKeyboard kb(clock, ParseKeyScript("a{wait 1}b", true), /*live=*/true);
  EXPECT_EQ(kb.WaitKey(), (Key{'a', 0x1E}));
  EXPECT_EQ(kb.WaitKey(), (Key{'b', 0x30}));  // waited for on the clock
  EXPECT_TRUE(clock.waits.empty());
  // The script used up: the user's key, typed while the program waits.
  clock.on_wait = [&] { EXPECT_TRUE(kb.Push(Key{'z', 0x2C})); };
  EXPECT_EQ(kb.WaitKey(), (Key{'z', 0x2C}));
  // One true as the wait begins and one false once the key is there; a missing false would leave
  // the clock believing that the wait goes on.
  EXPECT_EQ(clock.waits, (std::vector<bool>{true, false}));
  // A key already there is taken without a wait.
  EXPECT_TRUE(kb.Push(Key{'y', 0x15}));
  EXPECT_EQ(kb.WaitKey(), (Key{'y', 0x15}));
  EXPECT_EQ(clock.waits.size(), 2u);
}

}  // namespace
}  // namespace lum
