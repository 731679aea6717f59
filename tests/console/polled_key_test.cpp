/*
 * Checks the bytes a polled key gives: its character as one byte, a zero byte and a scan code for
 * a key without a character, or nothing for a dropped combination. Polled looks the key up by its
 * script name and passes it to PolledBytes, while Special builds the expected two-byte form. The
 * tables share one comparison; the tests at the end cover the grey Enter key's codes and
 * characters above 0x7F.
 */
#include "runtime/console/polled_key.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace lum {
namespace {

// An unknown name records a failure and returns "?", which no row expects. Returning no bytes
// instead would let a mistyped name match the rows for dropped keys.
Bytes Polled(const char* name) {
  const auto key = KeyFromName(name);
  if (!key) ADD_FAILURE() << "no key named " << name;
  return key ? PolledBytes(*key) : Bytes("?");
}

// The brace list keeps the leading zero byte, at which a plain C string would already end. F1 with
// scan code 59 becomes the bytes 0x00 0x3B.
Bytes Special(int scan) {
  return Bytes{'\0', static_cast<char>(scan)};
}

struct Case {
  const char* name;
  Bytes bytes;
};

class PolledKey : public ::testing::TestWithParam<Case> {};

TEST_P(PolledKey, GivesItsBytes) {
  EXPECT_EQ(Polled(GetParam().name), GetParam().bytes) << GetParam().name;
}

// Ctrl changes the character of some keys: Enter gives \r but Ctrl+Enter \n, and Backspace gives
// \b but Ctrl+Backspace 0x7F.
INSTANTIATE_TEST_SUITE_P(Ordinary, PolledKey,
                         ::testing::Values(Case{"Enter", "\r"}, Case{"Esc", "\x1B"},
                                           Case{"Backspace", "\b"}, Case{"Tab", "\t"},
                                           Case{"Ctrl+C", "\x03"}, Case{"Ctrl+Enter", "\n"},
                                           Case{"Ctrl+Backspace", "\x7F"}, Case{"Ctrl+]", "\x1D"},
                                           Case{"Shift+A", "A"}, Case{"Grey+Enter", "\r"}),
                         [](const auto& info) {
                           // gtest wants unique case names of letters, digits and underscores, so
                           // a key name such as "Ctrl+]" cannot be used as it stands.
                           return test::CaseName(info.index, info.param.name);
                         });

// The codes do not run on evenly: F10 is 68 but F11 is 0x85, which is 133. Ctrl+2 gives a zero
// byte and then 3, unlike Ctrl+C above, which gives the single byte 3.
INSTANTIATE_TEST_SUITE_P(
    Special, PolledKey,
    ::testing::Values(
        Case{"F1", Special(59)}, Case{"F10", Special(68)}, Case{"F11", Special(0x85)},
        Case{"F12", Special(0x86)}, Case{"Shift+F1", Special(0x54)}, Case{"Ctrl+F1", Special(0x5E)},
        Case{"Alt+F10", Special(0x71)}, Case{"Alt+F12", Special(0x8C)},
        Case{"Alt+X", Special(0x2D)}, Case{"Alt+Q", Special(0x10)}, Case{"Alt+M", Special(0x32)},
        Case{"Alt+1", Special(0x78)}, Case{"Alt+0", Special(0x81)}, Case{"Alt+-", Special(0x82)},
        Case{"Alt+=", Special(0x83)}, Case{"Up", Special(72)}, Case{"Down", Special(80)},
        Case{"Left", Special(75)}, Case{"Right", Special(77)}, Case{"Home", Special(71)},
        Case{"End", Special(79)}, Case{"PgUp", Special(73)}, Case{"PgDn", Special(81)},
        Case{"Ins", Special(82)}, Case{"Del", Special(83)}, Case{"Ctrl+Left", Special(0x73)},
        Case{"Ctrl+Right", Special(0x74)}, Case{"Ctrl+Home", Special(0x77)},
        Case{"Ctrl+End", Special(0x75)}, Case{"Ctrl+PgUp", Special(0x84)},
        Case{"Ctrl+PgDn", Special(0x76)}, Case{"Shift+Tab", Special(0x0F)},
        Case{"Ctrl+PrtSc", Special(0x72)}, Case{"Ctrl+2", Special(0x03)}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// The grey keys count as their keypad twins.
INSTANTIATE_TEST_SUITE_P(
    Grey, PolledKey,
    ::testing::Values(Case{"Grey+Up", Special(72)}, Case{"Grey+Del", Special(83)},
                      Case{"Grey+Home", Special(71)}, Case{"Ctrl+Grey+Left", Special(0x73)}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

// A modifier can drop one key and keep its neighbour: Ctrl+Left has a code in the table above, but
// Ctrl+Up and Alt+Left give nothing.
INSTANTIATE_TEST_SUITE_P(
    Dropped, PolledKey,
    ::testing::Values(Case{"Ctrl+Break", ""}, Case{"Ctrl+Up", ""}, Case{"Ctrl+Down", ""},
                      Case{"Alt+Up", ""}, Case{"Alt+Left", ""}, Case{"Alt+Enter", ""},
                      Case{"Ctrl+Tab", ""}, Case{"Alt+Tab", ""}, Case{"Ctrl+Ins", ""},
                      Case{"Ctrl+Del", ""}, Case{"Alt+Esc", ""}, Case{"Alt+Backspace", ""},
                      Case{"Ctrl+Grey+Up", ""}, Case{"Alt+Grey+Enter", ""}),
    [](const auto& info) { return test::CaseName(info.index, info.param.name); });

TEST(PolledKeyNames, AltWithTheGreyEnterHasItsOwnCodeAndIsDropped) {
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(KeyFromName("Alt+Grey+Enter"), (Key{0, 0xA6}));
  EXPECT_EQ(KeyFromName("Ctrl+Grey+Enter"), (Key{10, 0xE0}));
}

// A typed 0xE0 or 0xF0 must stay one byte and not be taken for a grey key, which would give the
// two-byte form.
TEST(PolledKeyCharacter, HighCharactersAreOneByteEvenWhereGreyKeysCarryTheirCode) {
  EXPECT_EQ(PolledBytes(KeyForCharacter(0xE0)), "\xE0");
  EXPECT_EQ(PolledBytes(KeyForCharacter(0xF0)), "\xF0");
  EXPECT_EQ(PolledBytes(KeyForCharacter('a')), "a");
}

}  // namespace
}  // namespace lum
