#pragma once
// The one synthesis of the speaker: speaker events in, band-limited samples
// out. The audio device and every WAV file use this code, so a window plays
// the samples a headless render of the same tones writes. Single-threaded;
// AudioThreadSpeaker carries it across threads.
#include <cstdint>

#include "runtime/tone/speaker_event.h"
#include "runtime/tone/speaker_model.h"
#include "runtime/tone/step_renderer.h"

namespace lum {

class SpeakerSynth {
 public:
  // whole_squares false draws every edge of every tone (for comparison).
  SpeakerSynth(uint32_t sample_rate, float volume, bool whole_squares = true);

  // Events in their order.
  void Apply(const SpeakerEvent& event);
  // No event of a tick before `tick` is still to come.
  void KnowThrough(uint64_t tick);

  // How many of the next samples are final with what is known.
  uint64_t FinalFrames() const;
  // The next `frames` samples. Beyond the final ones the speaker is taken to
  // go on as it is; an event that comes later for a time already rendered
  // takes effect at once (counted in late_events).
  void Render(float* out, int frames);

  // Nothing given still sounds: every sample to come holds one level until
  // the next event.
  bool Quiet() const { return renderer_.Steady(); }
  // Passes the samples up to `frame` unrendered, while Quiet(); returns the
  // level they hold (what Render would have made of each).
  float SkipTo(uint64_t frame);

  uint64_t next_sample() const { return renderer_.next_sample(); }
  uint32_t sample_rate() const { return renderer_.sample_rate(); }
  uint64_t late_events() const { return late_events_; }
  // The sample at which an event of tick `tick` lands (rounded up).
  uint64_t SampleOfTick(uint64_t tick) const;

 private:
  StepRenderer renderer_;
  SpeakerModel model_;
  float volume_;
  uint64_t known_clock_ = 0;
  uint64_t late_events_ = 0;
};

}  // namespace lum
