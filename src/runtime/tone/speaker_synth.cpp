/*
 * Turns events stamped in ticks into samples: the model makes level changes of them, and the
 * renderer draws those. Rendering pulls the model forward as far as its samples need, even past
 * the known time, which only bounds what FinalFrames reports.
 */
#include "runtime/tone/speaker_synth.h"

#include <algorithm>

namespace lum {

SpeakerSynth::SpeakerSynth(uint32_t sample_rate, float volume, bool whole_squares)
    : renderer_(sample_rate, whole_squares), model_(renderer_), volume_(volume) {}

void SpeakerSynth::Apply(const SpeakerEvent& event) {
  uint64_t c = event.tick * kClocksPerTick;
  if (c < model_.clock()) {
    // Rendering has already taken the model past this clock, and it cannot go back.
    ++late_events_;
    c = model_.clock();
  }
  model_.Apply(event, c);
  known_clock_ = std::max(known_clock_, c);
}

void SpeakerSynth::KnowThrough(uint64_t tick) {
  known_clock_ = std::max(known_clock_, tick * kClocksPerTick);
}

uint64_t SpeakerSynth::FinalFrames() const {
  const uint64_t final_end = renderer_.FinalSamplesBefore(known_clock_);
  // Rendering may have passed the final samples; the unsigned difference would then wrap.
  return final_end > next_sample() ? final_end - next_sample() : 0;
}

void SpeakerSynth::Render(float* out, int frames) {
  if (frames <= 0) return;
  model_.Advance(renderer_.ClockNeededFor(next_sample() + frames - 1));
  // Every step that can reach these samples is given now: past the last
  // one's reach they all hold its level (a long silence).
  if (next_sample() >= renderer_.steady_from()) {
    renderer_.RenderLevel(out, frames, volume_);
  } else {
    renderer_.Render(out, frames, volume_);
  }
}

float SpeakerSynth::SkipTo(uint64_t frame) {
  if (frame <= next_sample()) return 0.0f;
  // The last sample passed is frame - 1; frame itself is the next to render.
  model_.Advance(renderer_.ClockNeededFor(frame - 1));
  return renderer_.SkipLevel(frame - next_sample(), volume_);
}

uint64_t SpeakerSynth::SampleOfTick(uint64_t tick) const {
  return lum::FirstFrameOfTick(tick, sample_rate());
}

}  // namespace lum
