#pragma once
// The samples of the tone tests' two renders, in blocks of a chosen size:
// the synthesis fed speaker events tick by tick, and the band-limited
// renderer given its steps first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/tone/speaker_model.h"
#include "runtime/tone/speaker_synth.h"
#include "runtime/tone/step_renderer.h"

namespace lum::test {

// Tones high and low, some of them a few ticks long, counts rewritten while
// the square runs, the speaker off and on again.
inline std::vector<SpeakerEvent> SynthEvents() {
  std::vector<SpeakerEvent> e;
  uint64_t tick = 3;
  const auto add = [&](uint64_t ticks_later, SpeakerEvent::Kind kind, uint16_t divisor = 0) {
    tick += 8 * ticks_later;
    e.push_back({tick, kind, divisor});
  };
  add(0, SpeakerEvent::kStart);
  add(0, SpeakerEvent::kCount, 113);
  add(40, SpeakerEvent::kCount, 114);
  add(1, SpeakerEvent::kCount, 60);
  add(30, SpeakerEvent::kCount, 2712);
  add(9, SpeakerEvent::kCount, 540);  // 21.7 samples a period at 48 kHz, 20 at 44.1
  add(30, SpeakerEvent::kCount, 397);
  add(1, SpeakerEvent::kCount, 396);
  add(25, SpeakerEvent::kOff);
  add(2, SpeakerEvent::kStart);
  add(0, SpeakerEvent::kCount, 201);
  add(60, SpeakerEvent::kCount, 201);
  add(20, SpeakerEvent::kCount, 30);
  add(5, SpeakerEvent::kCount, 155);  // 7.7 kHz: at 44.1 kHz its third folds back from 23.1
  add(20, SpeakerEvent::kCount, 30);
  add(5, SpeakerEvent::kCount, 77);
  add(33, SpeakerEvent::kOff);
  return e;
}

// Events given tick by tick, and after each tick the samples it made final,
// in blocks of at most `block`.
inline std::vector<float> RenderSynth(uint32_t rate, int block, bool whole_squares) {
  SpeakerSynth synth(rate, 0.25f, whole_squares);
  const auto events = SynthEvents();
  std::vector<float> out;
  size_t next = 0;
  const uint64_t last = events.back().tick + 3;
  for (uint64_t tick = 0; tick <= last; ++tick) {
    while (next < events.size() && events[next].tick == tick) synth.Apply(events[next++]);
    synth.KnowThrough(tick + 1);
    for (uint64_t final = synth.FinalFrames(); final > 0;) {
      const int n = static_cast<int>(std::min<uint64_t>(final, static_cast<uint64_t>(block)));
      out.resize(out.size() + static_cast<size_t>(n));
      synth.Render(&out[out.size() - static_cast<size_t>(n)], n);
      final -= static_cast<uint64_t>(n);
    }
  }
  return out;
}

// The renderer's rate.
inline constexpr uint32_t kStepRate = 48000;

struct Step {
  uint64_t clock;
  double level;
};

inline std::vector<Step> RandomSteps(int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gap(1, 3000), level(-1, 1);
  std::vector<Step> steps;
  uint64_t clock = 0;
  for (int i = 0; i < count; ++i) {
    clock += gap(random);
    steps.push_back({clock, static_cast<double>(level(random))});
  }
  return steps;
}

// All steps given first, then the samples in blocks of `block`.
inline std::vector<float> RenderSteps(const std::vector<Step>& steps, size_t frames, int block) {
  StepRenderer r(kStepRate);
  for (const auto& s : steps) r.AddStep(s.clock, s.level);
  std::vector<float> out(frames);
  for (size_t done = 0; done < frames; done += block) {
    r.Render(&out[done], static_cast<int>(std::min<size_t>(block, frames - done)), 0.5f);
  }
  return out;
}

}  // namespace lum::test
