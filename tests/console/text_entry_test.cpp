/*
 * Checks how a typed line reads as a text value: a table of entries goes through ReadTextEntry,
 * and either the refusal or the accepted value is compared.
 */
#include "runtime/console/text_entry.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace lum {
namespace {

struct Case {
  const char* entry;
  bool accepted;
  const char* value;
};

class TextEntry : public ::testing::TestWithParam<Case> {};

TEST_P(TextEntry, ReadsAsTheRulesSay) {
  const TextReading r = ReadTextEntry(GetParam().entry);
  if (!GetParam().accepted) {
    EXPECT_EQ(r.kind, EntryReading::kRefused) << '"' << GetParam().entry << '"';
    // A refused entry's value is not compared, so its table column is just filler.
    return;
  }
  ASSERT_EQ(r.kind, EntryReading::kAccepted) << '"' << GetParam().entry << '"';
  EXPECT_EQ(r.value, GetParam().value);
}

// A quote has meaning only as the first character after blanks: it then shields commas and blanks,
// and may stay open to the end. After a closing quote, anything but blanks is refused.
INSTANTIATE_TEST_SUITE_P(
    All, TextEntry,
    ::testing::Values(Case{"  r  ", true, "r"}, Case{"", true, ""}, Case{"    ", true, ""},
                      Case{"Ab cD", true, "Ab cD"}, Case{"a,b", false, ""}, Case{",", false, ""},
                      Case{"ab,", false, ""}, Case{"\"a,b\"", true, "a,b"},
                      Case{"  \" a, b \"  ", true, " a, b "},
                      Case{"\"open to the end ", true, "open to the end "}, Case{"\"\"", true, ""},
                      Case{"\"a\"b", false, ""}, Case{"\"a\",b", false, ""},
                      Case{"a\"b\"", true, "a\"b\""}, Case{"\xE8 \x85", true, "\xE8 \x85"}),
    [](const auto& info) { return test::CaseName(info.index, info.param.entry); });

}  // namespace
}  // namespace lum
