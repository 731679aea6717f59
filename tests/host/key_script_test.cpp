#include "host/key_script.h"

#include <gtest/gtest.h>

#include "host/headless/virtual_clock.h"
#include "host/scripted_keyboard.h"

namespace lum {
namespace {

std::vector<Key> Keys(const std::string& script) {
  std::vector<Key> out;
  for (const auto& k : ParseKeyScript(script, true)) out.push_back(k.key);
  return out;
}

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
    ASSERT_EQ(keys.size(), 1u) << c.script;
    EXPECT_EQ(keys[0], c.key) << c.script << " gave " << KeyName(keys[0]);
  }
}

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
  EXPECT_EQ(keys[2].delay_ticks, 2 * SecondsToTicks(0.5));
}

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

}  // namespace
}  // namespace lum
