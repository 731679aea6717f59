/*
 * Checks how a tone's two numbers become machine values, with tables of worked cases and no
 * machine running. A duration is first classed as tone, silence, ignored or error; a tone carries
 * 22 times its duration as a whole number, which a second function turns into ticks. A frequency
 * becomes a divisor or is refused.
 */
#include "runtime/tone/tone_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lum {
namespace {

struct DurationCase {
  Single duration;
  DurationRule::Kind kind;
  int record_ticks;  // for kTone
};

TEST(ToneArithmetic, DurationsGiveTheirTicksOrOutcome) {
  const DurationCase cases[] = {
      {1.0f, DurationRule::kTone, 33},
      {0.5f, DurationRule::kTone, 16},    // 11 + 5
      {0.05f, DurationRule::kTone, 1},    // 22 × 0.05 = 1.1 -> 1
      {18.2f, DurationRule::kTone, 600},  // 400 + 200
      {2.0f, DurationRule::kTone, 66},
      {3000.0f, DurationRule::kTone, 65535},
      {1985.9f, DurationRule::kTone, 65535},
      {65535.0f, DurationRule::kTone, 65535},
      {65535.4f, DurationRule::kTone, 65535},  // stored as 65535.3984
      {1.0f / 22, DurationRule::kTone, 1},
      {0.02f, DurationRule::kIgnored, 0},  // 0.44 -> 0
      {std::nextafter(1.0f / 44, 0.0f), DurationRule::kIgnored, 0},
      {1.0f / 44, DurationRule::kTone, 1},  // the single lies just above 1/44
      {0.0f, DurationRule::kSilence, 0},
      {-0.0f, DurationRule::kError, 0},
      {-1.0f, DurationRule::kError, 0},
      {-0.001f, DurationRule::kError, 0},
      {70000.0f, DurationRule::kError, 0},
      {65535.6f, DurationRule::kError, 0},  // rounds to 65,536
      {std::numeric_limits<float>::infinity(), DurationRule::kError, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration);
    const DurationRule rule = ClassifyDuration(c.duration);
    ASSERT_EQ(rule.kind, c.kind);
    // The other outcomes have no ticks, so the 0 in their rows is a filler and is not compared.
    if (c.kind == DurationRule::kTone) {
      EXPECT_EQ(RecordTicks(rule.units22), c.record_ticks);
    }
  }
}

TEST(ToneArithmetic, TiesOfTwentyTwoTimesDurationGoToEven) {
  // 22 × 0.75 = 16.5 -> 16 (16 + 8 = 24); 22 × 0.25 = 5.5 -> 6 (6 + 3 = 9).
  EXPECT_EQ(ClassifyDuration(0.75f).units22, 16);
  EXPECT_EQ(RecordTicks(16), 24);
  EXPECT_EQ(ClassifyDuration(0.25f).units22, 6);
  EXPECT_EQ(RecordTicks(6), 9);
  // Rounding halves up would pass here but give 39 on the next line, so the pair tells the two
  // rules apart.
  EXPECT_EQ(ClassifyDuration(1.25f).units22, 28);  // 27.5
  EXPECT_EQ(ClassifyDuration(1.75f).units22, 38);  // 38.5
}

TEST(ToneArithmetic, RecordTicksAddHalfAndCap) {
  // The half is cut down before it is added: 3 + 1 = 4. 43690 + 21845 is exactly the cap, 65535.
  const int cases[][2] = {{1, 1}, {2, 3}, {3, 4}, {43690, 65535}, {43689, 65533}, {65535, 65535}};
  for (const auto& c : cases) EXPECT_EQ(RecordTicks(c[0]), c[1]) << c[0];
}

// The quotient of 1,193,180 is cut, not rounded: 20000 gives 59.66 and so 59. 37 is the lowest
// positive frequency accepted here; 36 would need 33143.
TEST(ToneArithmetic, FrequenciesGiveTheirDivisors) {
  struct {
    int16_t frequency;
    int divisor;  // -1: refused
  } cases[] = {{440, 2711}, {37, 32248}, {0, 18}, {32767, 36}, {32766, 36},  {1000, 1193},
               {20000, 59}, {36, -1},    {1, -1}, {-1, -1},    {-32768, -1}, {21000, 56}};
  for (const auto& c : cases) {
    const auto divisor = FrequencyDivisor(c.frequency);
    if (c.divisor < 0) {
      EXPECT_FALSE(divisor) << c.frequency;
    } else {
      ASSERT_TRUE(divisor) << c.frequency;
      EXPECT_EQ(*divisor, c.divisor) << c.frequency;
    }
  }
}

}  // namespace
}  // namespace lum
