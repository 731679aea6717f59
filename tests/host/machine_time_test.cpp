// Exact machine time: conversions agree with each other at the edges of
// ticks and samples, and stay exact far beyond any run's length.
#include "host/machine_time.h"

#include <gtest/gtest.h>

namespace lum {
namespace {

TEST(MachineTime, FramesAndTicksMeetAtTheirEdges) {
  for (const uint64_t rate : {8'000u, 44'100u, 48'000u, 96'000u, 192'000u}) {
    SCOPED_TRACE(rate);
    for (uint64_t tick = 0; tick < 5'000; ++tick) {
      const uint64_t first = FirstFrameOfTick(tick, rate);
      // The frame before the tick's first frame belongs to an earlier tick;
      // the first frame itself lies in this tick or (at low rates) a later one.
      if (first > 0) {
        ASSERT_LT(TickAtFrame(first - 1, rate), tick);
      }
      ASSERT_GE(TickAtFrame(first, rate) + 1, tick + 1);
      ASSERT_LE(FrameAtClock(ClocksOfTick(tick), rate), first);
    }
  }
}

TEST(MachineTime, StaysExactOverAHundredYears) {
  const uint64_t seconds = 100ull * 365 * 24 * 3600;
  const uint64_t clocks = seconds * kInputHz;
  EXPECT_EQ(FrameAtClock(clocks, 48'000), seconds * 48'000);
  EXPECT_EQ(FirstFrameAtClock(clocks, 44'100), seconds * 44'100);
  EXPECT_EQ(NanosecondsAtClock(clocks), seconds * kNanosecondsPerSecond);
  EXPECT_EQ(TickAtNanoseconds(seconds * kNanosecondsPerSecond), clocks / kClocksPerTick);
}

TEST(MachineTime, RoundingIsAsNamed) {
  EXPECT_EQ(MulDivFloor(7, 3, 2), 10u);
  EXPECT_EQ(MulDivCeil(7, 3, 2), 11u);
  EXPECT_EQ(MulDivNearest(7, 3, 2), 11u);  // 10.5 up
  EXPECT_EQ(MulDivNearest(5, 3, 4), 4u);   // 3.75
  EXPECT_EQ(MulDivNearest(5, 1, 4), 1u);   // 1.25
  // A tick is 2,048 / 1,193,182 s: 1,716,418.79 ns.
  EXPECT_EQ(NanosecondsAtClock(kClocksPerTick), 1'716'418u);
}

}  // namespace
}  // namespace lum
