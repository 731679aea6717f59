/*
 * Checks how a typed number is read: accepted with a single-precision value, refused, or failed
 * with an error number. Two tables feed ReadNumberEntry, one with entries that must be accepted
 * and one with entries that must not. The sign of zero has a test of its own, because an equality
 * check cannot see it.
 */
#include "runtime/console/number_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/case_name.h"

namespace lum {
namespace {

struct Accepted {
  const char* entry;
  // Compared exactly, without a tolerance, so the expected value has to be the very float the
  // entry rounds to.
  Single value;
};

class NumberEntryAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(NumberEntryAccepts, WithItsValue) {
  const NumberReading r = ReadNumberEntry(GetParam().entry);
  // Stops the case here when the entry is not accepted, so the value is compared only for an
  // accepted reading.
  ASSERT_EQ(r.kind, EntryReading::kAccepted) << '"' << GetParam().entry << '"';
  EXPECT_EQ(r.value, GetParam().value) << '"' << GetParam().entry << '"';
}

// Blanks are skipped even between digits, and an entry without digits reads as 0. 16777217 is 2^24
// + 1, halfway between two floats, and goes to the even one, 16777216. 3.4028235E38 lies slightly
// above the largest float but rounds to it, so overflow has to be judged after rounding.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumberEntryAccepts,
    ::testing::Values(Accepted{"13", 13}, Accepted{"  12  ", 12}, Accepted{"1 5", 15},
                      Accepted{"", 0}, Accepted{"   ", 0}, Accepted{"-7", -7}, Accepted{"+7", 7},
                      Accepted{"- 7", -7}, Accepted{"7.5", 7.5f}, Accepted{".5", 0.5f},
                      Accepted{"12.", 12}, Accepted{"1 . 2 5", 1.25f}, Accepted{"1E3", 1000},
                      Accepted{"1e3", 1000}, Accepted{"1D3", 1000}, Accepted{"1d-2", 0.01f},
                      Accepted{"2.5E+1", 25}, Accepted{"1E", 1}, Accepted{"-", 0}, Accepted{".", 0},
                      // Rounded to single, to nearest.
                      Accepted{"0.1", 0.1f}, Accepted{"16777217", 16777216.0f},
                      Accepted{"3.4028235E38", std::numeric_limits<float>::max()},
                      // Underflow is no error.
                      Accepted{"1E-60", 0}),
    [](const auto& info) { return test::CaseName(info.index, info.param.entry); });

// Radix values that fit 16 bits are read as signed: &HFFFF is 65535 - 65536 = -1. &H10000 needs
// more and stays 65536, and at 32 bits the sign returns, so &HFFFFFFFF is -1. A bare & means
// octal, as &O does: &17 is 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(
    RadixAndMarks, NumberEntryAccepts,
    ::testing::Values(Accepted{"&HFF", 255}, Accepted{"&hff", 255}, Accepted{"&O17", 15},
                      Accepted{"&o17", 15}, Accepted{"&17", 15}, Accepted{"  &H10  ", 16},
                      Accepted{"&", 0}, Accepted{"&H", 0}, Accepted{"&HFFFF", -1},
                      Accepted{"&H8000", -32768}, Accepted{"&H10000", 65536},
                      Accepted{"&HFFFFFFFF", -1}, Accepted{"12%", 12}, Accepted{"-32768%", -32768},
                      Accepted{"32767%", 32767}, Accepted{"12 %", 12}, Accepted{"12% ", 12},
                      Accepted{"12!", 12}, Accepted{"12.5#", 12.5f}, Accepted{"1E3!", 1000},
                      Accepted{"40000&", 40000}, Accepted{"&HFF%", 255}, Accepted{"%", 0}),
    [](const auto& info) { return test::CaseName(info.index, info.param.entry); });

struct Refused {
  const char* entry;
  EntryReading::Kind kind;
  // 0 for a refused entry; a failed one carries the number of its error.
  int error;
};

class NumberEntryRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(NumberEntryRefuses, WithTheRedoRowsOrAnError) {
  const NumberReading r = ReadNumberEntry(GetParam().entry);
  EXPECT_EQ(r.kind, GetParam().kind) << '"' << GetParam().entry << '"';
  // The cast lets the error be compared with the plain int in the table and printed as a number
  // when they differ.
  EXPECT_EQ(static_cast<int>(r.error), GetParam().error) << '"' << GetParam().entry << '"';
}

// An entry that cannot be read as a number is refused, such as &8, since 8 is no octal digit.
// Error 6 goes with values too large to hold: 1E40 passes the largest float, and &H100000000 needs
// 33 bits. Error 13 goes with numbers that do not suit their trailing mark; 1E2% fails although
// 100 would fit.
INSTANTIATE_TEST_SUITE_P(
    All, NumberEntryRefuses,
    ::testing::Values(
        Refused{"12x", EntryReading::kRefused, 0}, Refused{"1,5", EntryReading::kRefused, 0},
        Refused{"1.5.2", EntryReading::kRefused, 0}, Refused{"x", EntryReading::kRefused, 0},
        Refused{"&HG", EntryReading::kRefused, 0}, Refused{"&8", EntryReading::kRefused, 0},
        Refused{"12%%", EntryReading::kRefused, 0}, Refused{"12!x", EntryReading::kRefused, 0},
        Refused{"1E40", EntryReading::kFailed, 6}, Refused{"-1E40", EntryReading::kFailed, 6},
        Refused{"1D39", EntryReading::kFailed, 6}, Refused{"&H100000000", EntryReading::kFailed, 6},
        Refused{"40000%", EntryReading::kFailed, 13}, Refused{"-32769%", EntryReading::kFailed, 13},
        Refused{"1.5%", EntryReading::kFailed, 13}, Refused{"1E2%", EntryReading::kFailed, 13},
        Refused{"3000000000&", EntryReading::kFailed, 13},
        Refused{"1.5&", EntryReading::kFailed, 13}),
    [](const auto& info) { return test::CaseName(info.index, info.param.entry); });

// -0 and 0 compare equal as floats, so only signbit can tell whether the minus was kept.
TEST(NumberEntry, MinusZeroKeepsItsSign) {
  const NumberReading r = ReadNumberEntry("-0");
  ASSERT_EQ(r.kind, EntryReading::kAccepted);
  EXPECT_TRUE(std::signbit(r.value));
}

}  // namespace
}  // namespace lum
