// The window's clock: held by a pause, and caught up by the device's own
// callbacks while nobody waits on it.
#include "host/timer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lum {
namespace {

using namespace std::chrono_literals;

// A device position the test moves by hand.
class HandMovedPosition : public AudioPosition {
 public:
  uint32_t SampleRate() const override { return 48'000; }
  uint64_t FramesPlayed() const override { return frames.load(); }
  std::atomic<uint64_t> frames{0};
};

// Waits up to five seconds for the clock to pass `tick`.
bool ClockPasses(const TimerThreadClock& clock, uint64_t tick) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (clock.Now() <= tick) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

uint64_t TicksAt(uint64_t frames) {
  return (frames + 2048 + 64) * kInputHz / (kClocksPerTick * 48'000);
}

TEST(TimerThreadClock, TheDevicesCallbackRunsTheDueTicksAtOnce) {
  HandMovedPosition position;
  TimerThreadClock clock;
  clock.Start(&position);
  EXPECT_EQ(clock.Now(), TicksAt(0));  // the lead, made before the first block
  position.frames = 48'000;
  clock.DeviceWantsSound();
  EXPECT_EQ(clock.Now(), TicksAt(48'000));
  // Paused, the callback runs none.
  clock.SetPaused(true);
  position.frames = 96'000;
  clock.DeviceWantsSound();
  EXPECT_EQ(clock.Now(), TicksAt(48'000));
  clock.SetPaused(false);
  clock.DeviceWantsSound();
  EXPECT_EQ(clock.Now(), TicksAt(96'000));
}

TEST(TimerThreadClock, APausedSteadyClockStandsStillAndTheTimePausedIsNotMachineTime) {
  TimerThreadClock clock;
  clock.Start(nullptr);
  ASSERT_TRUE(ClockPasses(clock, 5));
  clock.SetPaused(true);
  std::this_thread::sleep_for(20ms);  // a tick under way has ended
  const uint64_t held = clock.Now();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(clock.Now(), held);
  clock.SetPaused(false);
  ASSERT_TRUE(ClockPasses(clock, held));
  // Going on from where it stood, not 300 ms further on.
  EXPECT_LT(clock.Now(), held + SecondsToTicks(0.2));
}

}  // namespace
}  // namespace lum
