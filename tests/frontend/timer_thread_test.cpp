// The window's clock: held by a pause, caught up by the device's own
// callbacks while nobody waits on it, and asleep through a key wait.
#include "host/frontend/timer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/test_support.h"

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

// Waits for the clock to pass `tick`, however long a loaded machine takes;
// the patience only guards against a hang.
bool ClockPasses(const TimerThreadClock& clock, uint64_t tick) {
  return test::Eventually([&] { return clock.Now() > tick; });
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
  // Caught up first: a loaded machine may have the timer thread behind.
  const auto pausing = std::chrono::steady_clock::now();
  clock.CatchUp();
  clock.SetPaused(true);
  const std::chrono::duration<double> to_pause = std::chrono::steady_clock::now() - pausing;
  // Every tick runs under the tick lock, which SetPaused takes: none is
  // under way once it has returned.
  const uint64_t held = clock.Now();
  // Nothing may move it for as long as the pause lasts; neither a catch-up
  // nor the device's callback runs a tick meanwhile.
  std::this_thread::sleep_for(300ms);
  clock.CatchUp();
  clock.DeviceWantsSound();
  EXPECT_EQ(clock.Now(), held);
  const auto resumed = std::chrono::steady_clock::now();
  clock.SetPaused(false);
  ASSERT_TRUE(ClockPasses(clock, held));
  const uint64_t now = clock.Now();
  // Going on from where it stood, not 300 ms further on: no more ticks than
  // the time it took to pause and the time since the pause ended, however
  // slow this machine is.
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - resumed;
  EXPECT_LE(now, held + SecondsToTicks(to_pause.count() + since.count()) + 2);
}

// What a test sees of the clock's tick handler and its idle skips.
struct Ticks {
  std::mutex lock;
  std::condition_variable changed;
  uint64_t handled = 0;
  std::vector<uint64_t> skipped;  // the `last` of each skip

  void Install(TimerThreadClock& clock) {
    clock.SetTickHandler([this] {
      std::lock_guard guard(lock);
      ++handled;
    });
    clock.SetIdleTicksHandler([this](uint64_t last) {
      {
        std::lock_guard guard(lock);
        skipped.push_back(last);
      }
      changed.notify_all();
      return true;
    });
  }
  // Waits until `done` holds (the patience only against a hang).
  bool Until(const std::function<bool()>& done) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, test::kPatience, done);
  }
};

TEST(TimerThreadClock, AKeyWaitSleepsAndTheKeyFindsTheTickItWouldHaveHad) {
  TimerThreadClock clock;
  Ticks ticks;
  ticks.Install(clock);
  const auto start = std::chrono::steady_clock::now();
  clock.Start(nullptr);
  clock.KeyWait(true);
  // The first idle ticks pass in one step; then nothing runs at all.
  ASSERT_TRUE(ticks.Until([&] { return !ticks.skipped.empty(); }));
  uint64_t handled = 0;
  {
    std::lock_guard guard(ticks.lock);
    handled = ticks.handled;
  }
  size_t skips = 0;
  // What must not happen, watched for a while: however little of it this
  // machine gives the timer thread, nothing may run.
  std::this_thread::sleep_for(200ms);
  {
    // (A kick of the key wait itself may still bring one more step.)
    std::lock_guard guard(ticks.lock);
    EXPECT_EQ(ticks.handled, handled);
    EXPECT_LE(ticks.skipped.size(), 2u);
    skips = ticks.skipped.size();
  }
  // A key: the time slept is made up in one step, to the tick of now.
  const auto before = std::chrono::steady_clock::now();
  clock.CatchUp();
  const auto after = std::chrono::steady_clock::now();
  const auto ns = [&](auto t) {
    return static_cast<uint64_t>(std::chrono::nanoseconds(t - start).count());
  };
  EXPECT_GE(clock.Now(), TickAtNanoseconds(ns(before)));
  EXPECT_LE(clock.Now(), TickAtNanoseconds(ns(after)));
  std::lock_guard guard(ticks.lock);
  EXPECT_EQ(ticks.handled, handled);
  ASSERT_EQ(ticks.skipped.size(), skips + 1);
  EXPECT_EQ(ticks.skipped.back(), clock.Now());
}

// A device that plays in real time until stopped, and says what was done.
class RecordedDevice : public SleepingDevice, public AudioPosition {
 public:
  uint32_t SampleRate() const override { return 48'000; }
  uint64_t FramesPlayed() const override {
    std::lock_guard guard(lock_);
    if (stopped_) return from_;
    const auto ns = std::chrono::nanoseconds(std::chrono::steady_clock::now() - since_).count();
    return from_ + static_cast<uint64_t>(ns) * 48'000 / 1'000'000'000;
  }
  bool Quiet() override { return true; }
  void Stop() override {
    {
      std::lock_guard guard(lock_);
      from_ = FramesAt();
      stopped_ = true;
      calls_.push_back("stop");
    }
    changed_.notify_all();
  }
  bool Restart(uint64_t frame) override {
    {
      std::lock_guard guard(lock_);
      from_ = frame;
      since_ = std::chrono::steady_clock::now();
      stopped_ = false;
      calls_.push_back("restart " + std::to_string(frame));
    }
    changed_.notify_all();
    return true;
  }
  bool Until(size_t calls_made) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, test::kPatience, [&] { return calls_.size() >= calls_made; });
  }
  std::vector<std::string> Calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }

 private:
  uint64_t FramesAt() const {
    const auto ns = std::chrono::nanoseconds(std::chrono::steady_clock::now() - since_).count();
    return from_ + static_cast<uint64_t>(ns) * 48'000 / 1'000'000'000;
  }
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
  uint64_t from_ = 0;
  bool stopped_ = false;
};

TEST(TimerThreadClock, TheDeviceStopsThroughAKeyWaitAndPlaysOnALeadBehindTheTicks) {
  RecordedDevice device;
  TimerThreadClock clock(2048 + 64);
  Ticks ticks;
  ticks.Install(clock);
  clock.SetSleepingDevice(&device);
  clock.Start(&device);
  clock.KeyWait(true);
  ASSERT_TRUE(device.Until(1));
  EXPECT_EQ(device.Calls(), std::vector<std::string>{"stop"});
  // Asleep on the steady clock, until the time made up is some ticks past
  // where it fell asleep; awake, the device plays on from the lead behind
  // the tick it woke at, not the one it stopped at.
  const uint64_t asleep_at = clock.Now();
  ASSERT_TRUE(test::Eventually([&] {
    clock.CatchUp();
    return clock.Now() >= asleep_at + 20;
  }));
  const uint64_t before = clock.Now();
  clock.KeyWait(false);
  ASSERT_TRUE(device.Until(2));
  const uint64_t woke_at = clock.Now();
  const std::string restart = device.Calls().back();
  ASSERT_EQ(restart.rfind("restart ", 0), 0u) << restart;
  const uint64_t frame = std::stoull(restart.substr(8));
  bool at_a_tick = false;
  for (uint64_t t = before; t <= woke_at; ++t) {
    at_a_tick = at_a_tick || FirstFrameOfTick(t, 48'000) == frame + 2048 + 64;
  }
  EXPECT_TRUE(at_a_tick) << frame << " for ticks " << before << ".." << woke_at;
  // Paced by the device again, from there on.
  ASSERT_TRUE(ClockPasses(clock, woke_at + 5));
}

}  // namespace
}  // namespace lum
