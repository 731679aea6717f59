/*
 * Plays tones through the fixture into a temporary WAV while the fixture's speaker records the
 * same events, then gathers both into one result. The second function walks those events into the
 * square's edges on the 1,193,182 Hz clock, at 2048 clocks per tick. It needs at least one count,
 * since the first one starts the walk.
 */
#include "tone/rendered_tones.h"

#include <gtest/gtest.h>

#include "runtime/tone/wav_recording.h"
#include "support/test_support.h"
#include "tone/tone_fixture.h"

namespace lum::test {

Rendered RenderTones(const std::vector<PlayedTone>& tones, uint32_t rate, uint64_t tail_ticks,
                     WavKind kind) {
  TempDir dir;
  const std::string path = (dir / "tones.wav").string();
  Rendered r;
  {
    ToneFixture f;
    WavRecording wav(path, rate, kind == WavKind::kFloat, kVolume, kind == WavKind::kDithered16);
    f.tone().AddSpeakerSink(&wav);
    for (const auto& t : tones) f.tone().PlayTone(t.frequency, t.duration);
    while (f.tone().state().running) f.clock().SleepUntil(f.now() + 1);
    f.clock().SleepUntil(f.now() + tail_ticks);
    f.ending().Abandon();
    for (const auto& e : f.speaker.events) {
      if (e.kind == SpeakerEvent::kCount) {
        r.count_ticks.push_back(e.tick);
        r.divisors.push_back(e.divisor);
      }
      if (e.kind == SpeakerEvent::kOff) r.end_tick = e.tick;
    }
  }
  r.wav = ReadWav(path);
  return r;
}

std::vector<ExpectedStep> ExpectedSteps(const Rendered& r) {
  std::vector<ExpectedStep> steps{{0, 1.0}};
  const uint64_t end = r.end_tick * 2048;
  uint64_t c = r.count_ticks.at(0) * 2048;
  size_t next = 1;
  unsigned n = r.divisors[0];
  bool high = true;
  for (;;) {
    // An odd count gives its extra clock to the high half: 2711 is 1356 high, then 1355 low. A
    // count written meanwhile takes effect from the next edge.
    c += high ? (n + 1) / 2 : n / 2;
    if (c >= end) break;
    high = !high;
    while (next < r.count_ticks.size() && r.count_ticks[next] * 2048 <= c) n = r.divisors[next++];
    steps.push_back({c, high ? 1.0 : -1.0});
  }
  steps.push_back({end, 0.0});
  return steps;
}

}  // namespace lum::test
