// The window's half of the sound: the timer thread paced by a device that
// pulls blocks of changing size in real time, and its end outside the tick
// lock. Run under ThreadSanitizer too.
#include "runtime/tone/device_speaker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "host/frontend/timer_thread.h"
#include "host/scripted_keyboard.h"
#include "runtime/tone/tone_outputs.h"
#include "support/audio/wav_reader.h"
#include "support/test_support.h"
#include "tone/rendered_tones.h"
#include "tone/tone_fixture.h"

namespace lum {
namespace {

using test::kVolume;
using test::PlayedTone;

class ClockHost : public Host {
 public:
  explicit ClockHost(TimerThreadClock& clock) : clock_(clock), keyboard_(clock, {}, false) {}
  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return clock_; }
  void Beep() override {}

 private:
  TimerThreadClock& clock_;
  ScriptedKeyboard keyboard_;
};

// An audio device: pulls blocks of 512 to 1024 frames at the pace of its
// sample clock and keeps what it played.
class FakeDevice {
 public:
  FakeDevice(AudioThreadSpeaker& synth, uint32_t rate) : synth_(synth), rate_(rate) {}
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    stop_ = true;
    thread_.join();
  }
  const std::vector<float>& played() const { return played_; }
  // Until the device has played `frames`, however long a loaded machine
  // takes; the patience only guards against a hang. Whether it did.
  [[nodiscard]] bool WaitFor(size_t frames) const {
    const auto patience = std::chrono::steady_clock::now() + test::kPatience;
    while (frames_played_ < frames && std::chrono::steady_clock::now() < patience) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return frames_played_ >= frames;
  }

 private:
  void Run() {
    const int sizes[] = {512, 1024, 700, 601, 1000, 512, 833};
    const auto start = std::chrono::steady_clock::now();
    uint64_t frames = 0;
    for (int i = 0; !stop_; ++i) {
      const int n = sizes[i % 7];
      std::vector<float> block(n);
      synth_.Render(block.data(), n);
      played_.insert(played_.end(), block.begin(), block.end());
      frames_played_ = played_.size();
      frames += n;
      std::this_thread::sleep_until(start + std::chrono::microseconds(frames * 1'000'000 / rate_));
    }
  }

  AudioThreadSpeaker& synth_;
  uint32_t rate_;
  std::vector<float> played_;
  std::atomic<size_t> frames_played_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(DeviceSpeaker, PlaysAndRecordsTheSamplesOfAHeadlessRender) {
  const uint32_t rate = 48000;
  std::vector<PlayedTone> tones;
  tones.reserve(24);
  for (int i = 0; i < 24; ++i) {
    tones.push_back({static_cast<int16_t>(i % 5 == 4 ? 32767 : 200 + 173 * i), 0.5f});
  }
  const test::Rendered headless = test::RenderTones(tones, rate, /*tail_ticks=*/0);

  test::TempDir dir;
  const std::string wav_path = (dir / "window.wav").string();
  DeviceSpeaker speaker(rate, kVolume);  // outlives the clock that reads its position
  TimerThreadClock clock;
  ClockHost host(clock);
  ProgramEnding ending;
  ToneService tone(host, ending);
  tone.AddSpeakerSink(&speaker.timeline);
  test::RecordingSpeaker events;
  tone.AddSpeakerSink(&events);
  ToneOutputOptions options;
  options.wav_file = wav_path;
  options.wav_float = true;
  options.sample_rate = rate;
  ToneOutputs outputs(options, &speaker.tap);
  outputs.AttachTo(tone);
  FakeDevice device(speaker.audio_thread, rate);

  // The first two calls queue at tick 0 without waiting, as headless.
  tone.PlayTone(tones[0].frequency, tones[0].duration);
  tone.PlayTone(tones[1].frequency, tones[1].duration);
  clock.Start(&speaker.audio_thread);
  device.Start();
  for (size_t i = 2; i < tones.size(); ++i) tone.PlayTone(tones[i].frequency, tones[i].duration);
  while (tone.state().running) clock.SleepUntil(clock.Now() + 1);
  ending.Abandon();
  // The same changes of the speaker at the same ticks as headless.
  std::vector<uint64_t> count_ticks;
  for (const auto& e : events.events) {
    if (e.kind == SpeakerEvent::kCount) count_ticks.push_back(e.tick);
  }
  EXPECT_EQ(count_ticks, headless.count_ticks);
  ASSERT_FALSE(events.events.empty());
  EXPECT_EQ(events.events.back(), (SpeakerEvent{headless.end_tick, SpeakerEvent::kOff, 0}));
  const uint64_t end_sample = FirstFrameOfTick(events.end_tick, rate);
  const bool played_all = device.WaitFor(std::max<size_t>(end_sample, headless.wav.samples.size()));
  device.Stop();
  ASSERT_TRUE(played_all);

  EXPECT_EQ(speaker.audio_thread.underruns(), 0u);
  const auto& played = device.played();
  const auto& expected = headless.wav.samples;
  ASSERT_GE(played.size(), expected.size());
  for (size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(played[n], expected[n]) << "sample " << n;

  const WavData recorded = ReadWav(wav_path);
  ASSERT_EQ(recorded.samples.size(), end_sample);
  ASSERT_GE(end_sample, expected.size());
  for (size_t n = 0; n < expected.size(); ++n) ASSERT_EQ(recorded.samples[n], expected[n]) << n;
}

TEST(DeviceSpeaker, SteadyClockKeepsTimeWithoutADevice) {
  TimerThreadClock clock;
  ClockHost host(clock);
  ProgramEnding ending;
  ToneService tone(host, ending);
  tone.PlayTone(440, 1);
  tone.PlayTone(880, 1);
  const auto start = std::chrono::steady_clock::now();
  clock.Start(nullptr);
  tone.PlayTone(660, 1);  // returns when the first tone has one tick left
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(clock.Now(), 33u);
  EXPECT_GT(seconds, 32 * 2048 / 1'193'182.0);
  EXPECT_LT(seconds, 1.0);
  clock.SleepUntil(101);
  EXPECT_FALSE(tone.state().running);
  EXPECT_EQ(tone.state().waiting, 0);
}

// A clock that counts the looks at the conditions of the waits on it: after
// the waiting thread's own first look, each is the timer thread's, after a
// tick, while the thread waits.
class WatchedClock : public TimerThreadClock {
 public:
  void WaitUntil(const std::function<bool()>& done) override {
    TimerThreadClock::WaitUntil([&] {
      looks_.fetch_add(1);
      return done();
    });
  }
  uint64_t looks() const { return looks_.load(); }

 private:
  std::atomic<uint64_t> looks_{0};
};

TEST(DeviceSpeaker, ShutdownEndsAWaitingCall) {
  WatchedClock clock;
  ClockHost host(clock);
  ProgramEnding ending;
  ToneService tone(host, ending);
  clock.Start(nullptr);
  tone.PlayTone(440, 1000);
  tone.PlayTone(440, 1000);
  const uint64_t looked = clock.looks();
  std::thread closer([&] {
    // The third call waits: the timer thread has looked at its condition.
    EXPECT_TRUE(test::Eventually([&] { return clock.looks() >= looked + 2; }));
    clock.Shutdown(7);
  });
  try {
    tone.PlayTone(440, 1);
    ADD_FAILURE() << "the wait did not end";
  } catch (const HostShutdown& s) {
    EXPECT_EQ(s.exit_code, 7);
  }
  closer.join();
  ending.Abandon();
  EXPECT_FALSE(tone.state().running);
}

// What the ending thread sees of the clock as it passes a sink's Finish:
// put before and after the WAV's, they hold the ticks and the time of its
// finishing.
class FinishMark : public SpeakerSink {
 public:
  explicit FinishMark(const MachineClock& clock) : clock_(clock) {}
  void OnSpeaker(const SpeakerEvent&) override {}
  void Finish() override {
    tick = clock_.Now();
    at = std::chrono::steady_clock::now();
  }
  uint64_t tick = 0;
  std::chrono::steady_clock::time_point at;

 private:
  const MachineClock& clock_;
};

// Nothing blocks under the tick lock ("interrupts disabled"): finishing the
// window's WAV waits for a device that has stopped for up to a second, and
// the ticks must go on meanwhile.
TEST(TickLock, FinishingTheWindowsWavWaitsOutsideTheLock) {
  test::TempDir dir;
  SampleTap tap;  // a device that never plays: nothing reaches it
  TimerThreadClock clock;
  ClockHost host(clock);
  ProgramEnding ending;
  ToneService tone(host, ending);
  FinishMark begun(clock), done(clock);
  tone.AddSpeakerSink(&begun);
  ToneOutputOptions options;
  options.wav_file = (dir / "w.wav").string();
  ToneOutputs outputs(options, &tap);
  outputs.AttachTo(tone);
  tone.AddSpeakerSink(&done);
  clock.Start(nullptr);
  clock.SleepUntil(clock.Now() + 50);  // the end lies beyond what the tap holds

  ending.Abandon();
  // The WAV waited the whole second for the device, and the timer thread
  // kept ticking (on the steady clock) while it waited.
  EXPECT_GE(done.at - begun.at, std::chrono::seconds(1))
      << "the wait for the device did not happen";
  EXPECT_GT(done.tick, begun.tick + 50) << "the ticks stopped while the WAV was finished";
  clock.Stop();
  // And the file was finished: the rest as silence, up to the end.
  const WavData wav = ReadWav(options.wav_file);
  EXPECT_GT(wav.samples.size(), 0u);
}

}  // namespace
}  // namespace lum
