/*
 * Checks number conversions and arithmetic against literal results, and failures against the error
 * number they raise. ErrorOf runs a computation and turns a RunTimeError into its number, so one
 * assertion shows both that it raised and which number. Values stay in Extended until ToInteger,
 * ToWord or Store narrows them, which is where the rounding and range cases gather.
 */
#include "runtime/numeric/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

// The error number a computation raises, or nothing.
template <class F>
std::optional<int> ErrorOf(F&& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return static_cast<int>(e.number());
  }
  // An empty optional equals no number, so a computation that wrongly succeeds also fails the
  // comparison.
  return std::nullopt;
}

TEST(ToInteger, RoundsTiesToEvenAndRaisesOverflowOutsideRange) {
  struct Case {
    Extended in;
    int out;
  };
  // The range applies to the rounded value: 32767.4 and -32768.5 round back inside and pass, while
  // 32767.5 ties to the even 32768 and overflows.
  const Case cases[] = {{2.5L, 2},           {3.5L, 4},         {-2.5L, -2},
                        {0.5L, 0},           {1.5L, 2},         {-0.5L, 0},
                        {32767.0L, 32767},   {32767.4L, 32767}, {-32768.0L, -32768},
                        {-32768.5L, -32768}, {7.5L, 8},         {8.5L, 8}};
  for (const auto& c : cases) EXPECT_EQ(ToInteger(c.in), c.out) << static_cast<double>(c.in);
  for (Extended bad : {32767.5L, 32768.0L, -32769.0L, 1e10L}) {
    EXPECT_EQ(ErrorOf([&] { ToInteger(bad); }), 6) << static_cast<double>(bad);
  }
  // NaN compares false with both limits, so a plain below-or-above check would let it through.
  EXPECT_EQ(ErrorOf([] { ToInteger(std::numeric_limits<Extended>::quiet_NaN()); }), 6);
}

TEST(ToWord, AcceptsMinus32768To65535AsBitPatterns) {
  EXPECT_EQ(ToWord(65535), 65535);
  EXPECT_EQ(ToWord(64004), 64004);
  EXPECT_EQ(ToWord(-1), 65535);
  EXPECT_EQ(ToWord(-32768), 32768);
  EXPECT_EQ(ErrorOf([] { ToWord(65536); }), 6);
  // Wrapped modulo 65536 this would be 59748; it has to raise instead.
  EXPECT_EQ(ErrorOf([] { ToWord(125284); }), 6);
  EXPECT_EQ(ErrorOf([] { ToWord(-32769); }), 6);
}

TEST(Floor, IsTheLargestWholeNumberNotAbove) {
  EXPECT_EQ(Floor(-2.5L), -3);
  EXPECT_EQ(Floor(2.5L), 2);
  EXPECT_EQ(Floor(-0.0L), 0);
  EXPECT_EQ(Floor(7), 7);
}

TEST(Sign, GivesOneZeroOrMinusOne) {
  EXPECT_EQ(Sign(-319), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Sign(199), 1);
}

TEST(SquareRoot, RaisesFiveForANegativeValue) {
  EXPECT_EQ(SquareRoot(800), std::sqrt(800.0L));
  EXPECT_EQ(SquareRoot(0), 0);
  EXPECT_EQ(ErrorOf([] { SquareRoot(-0.001L); }), 5);
}

TEST(Power, FollowsItsSpecialCases) {
  // A zero exponent wins over a zero or negative base; otherwise a negative base needs a whole
  // exponent.
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_EQ(Power(-7, 0), 1);
  EXPECT_EQ(Power(0, 3), 0);
  EXPECT_EQ(ErrorOf([] { Power(0, -1); }), 5);
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_EQ(Power(-2, 2), 4);
  EXPECT_EQ(ErrorOf([] { Power(-2, 0.5L); }), 5);
  EXPECT_EQ(Power(2, 16), 65536);
  EXPECT_EQ(Power(3, 2), 9);
  EXPECT_EQ(ErrorOf([] { Power(2, 20000); }), 6);
  EXPECT_EQ(Power(2, -20000), 0);  // too small: 0
}

TEST(Power, TheBaseFrequencyStoresAsThePublishedSingle) {
  // The exponent is rounded to single before Power sees it, and that rounding is part of the
  // expected result.
  const Single exponent = Store(Divide(-16, 3));
  EXPECT_EQ(exponent, -5.3333335f);
  const Single base = Store(Power(2, exponent) * static_cast<Single>(130.813f));
  EXPECT_EQ(base, 3.2445731f);
}

TEST(Divide, NonZeroByZeroIs11ZeroByZeroIs6) {
  EXPECT_EQ(Divide(1, 4), 0.25L);
  EXPECT_EQ(ErrorOf([] { Divide(1, 0); }), 11);
  EXPECT_EQ(ErrorOf([] { Divide(-1, 0); }), 11);
  // Zero by zero has to be told apart before the general zero divisor, which gives 11.
  EXPECT_EQ(ErrorOf([] { Divide(0, 0); }), 6);
}

TEST(Store, RoundsToSingleTiesToEvenOverflowsWith6UnderflowsSilently) {
  // 1 + 2^-24 lies halfway between 1 and the next single: ties to even gives 1.
  EXPECT_EQ(Store(1.0L + std::ldexp(1.0L, -24)), 1.0f);
  // 1 + 3·2^-24 lies halfway between 1 + 2^-23 (odd) and 1 + 2^-22 (even).
  EXPECT_EQ(Store(1.0L + 3 * std::ldexp(1.0L, -24)), 1.0f + std::ldexp(1.0f, -22));
  EXPECT_EQ(ErrorOf([] { Store(1e39L); }), 6);
  EXPECT_EQ(ErrorOf([] { Store(-1e39L); }), 6);
  EXPECT_EQ(Store(1e-50L), 0.0f);
  EXPECT_EQ(Store(0.1L), 0.1f);
}

TEST(Extended, KeepsA64BitSignificandUntilStored) {
  // 2^24 + 1 is not a single, but survives in an expression.
  const Single big = 16777216.0f;
  const Extended sum = static_cast<Extended>(big) + 1;
  EXPECT_EQ(sum - big, 1);
  // 16777217 lies halfway between two singles, and the tie goes to the even 16777216.
  EXPECT_EQ(Store(sum) - big, 0);
}

}  // namespace
}  // namespace lum
