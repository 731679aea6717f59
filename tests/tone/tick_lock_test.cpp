// Nothing blocks under the tick lock ("interrupts disabled"): finishing the
// window's WAV waits for a device that has stopped for up to a second, and
// the ticks must go on meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/scripted_keyboard.h"
#include "host/timer_thread.h"
#include "runtime/errors/ending.h"
#include "runtime/tone/sample_tap.h"
#include "runtime/tone/tone_outputs.h"
#include "runtime/tone/tone_service.h"
#include "runtime/tone/wav_reader.h"
#include "support/test_support.h"

namespace lum {
namespace {

using namespace std::chrono_literals;

class SteadyHost : public Host {
 public:
  explicit SteadyHost(TimerThreadClock& clock) : clock_(clock), keyboard_(clock, {}, false) {}
  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return clock_; }
  void Beep() override {}

 private:
  TimerThreadClock& clock_;
  ScriptedKeyboard keyboard_;
};

TEST(TickLock, FinishingTheWindowsWavWaitsOutsideTheLock) {
  test::TempDir dir;
  SampleTap tap;  // a device that never plays: nothing reaches it
  TimerThreadClock clock;
  SteadyHost host(clock);
  ProgramEnding ending;
  ToneService tone(host, ending);
  ToneOutputOptions options;
  options.wav_file = (dir / "w.wav").string();
  ToneOutputs outputs(options, &tap);
  outputs.AttachTo(tone);
  clock.Start(nullptr);
  clock.SleepUntil(clock.Now() + 50);  // the end lies beyond what the tap holds

  std::atomic<bool> finished{false};
  std::thread ending_thread([&] {
    ending.Abandon();
    finished = true;
  });
  // While the WAV waits for the device, the timer thread keeps ticking.
  std::this_thread::sleep_for(200ms);
  ASSERT_FALSE(finished) << "the wait for the device did not happen";
  const uint64_t before = clock.Now();
  std::this_thread::sleep_for(200ms);
  EXPECT_GT(clock.Now(), before + 50) << "the ticks stopped while the WAV was finished";
  ending_thread.join();
  clock.Stop();
  // And the file was finished: the rest as silence, up to the end.
  const WavData wav = ReadWav(options.wav_file);
  EXPECT_GT(wav.samples.size(), 0u);
}

}  // namespace
}  // namespace lum
