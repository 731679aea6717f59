// A key wait over silence passes its ticks in one step: every output is the
// same, byte for byte, as when each tick runs on its own.
#include <gtest/gtest.h>

#include "runtime/tone/speaker_model.h"
#include "runtime/tone/tone_outputs.h"
#include "support/headless_machine.h"
#include "support/test_support.h"

namespace lum {
namespace {

struct Outputs {
  uint64_t end_tick = 0;
  std::vector<uint64_t> key_ticks;
  std::string wav, log, midi;
};

// Two tones, each followed by a scripted key wait, the first wait starting
// while the tone still sounds.
Outputs RunWaits(bool tick_by_tick, bool wav_float) {
  test::TempDir dir;
  ToneOutputOptions o;
  o.wav_file = (dir / "out.wav").string();
  o.wav_float = wav_float;
  o.tone_log_file = (dir / "out.csv").string();
  o.midi_file = (dir / "out.mid").string();
  Outputs out;
  {
    test::HeadlessMachine machine("{wait 0.2}a{wait 95.5}b",
                                  {.line_ends_type_enter = false,
                                   .stdout_file = (dir / "stdout.txt").string(),  // no exit prompt
                                   .tone_outputs = o});
    if (tick_by_tick) machine.host().clock().SetIdleTicksHandler({});
    machine.Run([&](Services& s) {
      s.tone.PlayTone(440, 9);
      s.host.keyboard().WaitKey();
      out.key_ticks.push_back(s.host.clock().Now());
      s.tone.PlayTone(1000, 3);
      s.tone.PlayTone(523, 2);
      s.host.keyboard().WaitKey();
      out.key_ticks.push_back(s.host.clock().Now());
      s.tone.PlayTone(300, 1);
      out.end_tick = s.host.clock().Now();
    });
  }
  out.wav = test::ReadFile(dir / "out.wav");
  out.log = test::ReadFile(dir / "out.csv");
  out.midi = test::ReadFile(dir / "out.mid");
  return out;
}

TEST(IdleWait, PassesInOneStepWithEveryOutputAsTickByTick) {
  for (const bool wav_float : {false, true}) {
    const Outputs fast = RunWaits(false, wav_float);
    const Outputs slow = RunWaits(true, wav_float);
    EXPECT_EQ(fast.key_ticks, slow.key_ticks);
    EXPECT_EQ(fast.end_tick, slow.end_tick);
    EXPECT_EQ(fast.log, slow.log);
    EXPECT_EQ(fast.midi, slow.midi);
    EXPECT_TRUE(fast.wav == slow.wav) << "the WAV files differ";
    // The file ends at the sample of the end, the silence included.
    const size_t header = wav_float ? 56 : 44;
    const size_t bytes = wav_float ? 4 : 2;
    EXPECT_EQ(fast.wav.size(), header + bytes * FirstFrameOfTick(fast.end_tick, 48000));
    EXPECT_EQ(fast.key_ticks, (std::vector<uint64_t>{117, 117 + SecondsToTicks(95.5)}));
  }
}

TEST(IdleWait, TheSilenceOfALongWaitIsAllZeroSamples) {
  const Outputs run = RunWaits(false, false);
  // From a second after the key (the tones last 5/18.2 s) until the last tone.
  const uint64_t from = FirstFrameOfTick(run.key_ticks[0] + SecondsToTicks(1), 48000);
  const uint64_t to = FirstFrameOfTick(run.key_ticks[1], 48000);
  ASSERT_GE(run.wav.size(), 44 + 2 * to);
  for (uint64_t n = from; n < to; ++n) {
    ASSERT_EQ(run.wav[44 + 2 * n], 0) << n;
    ASSERT_EQ(run.wav[45 + 2 * n], 0) << n;
  }
}

}  // namespace
}  // namespace lum
