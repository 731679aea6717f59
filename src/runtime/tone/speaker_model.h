#pragma once
// The speaker as the tone machine drives it: the speaker bits of port 61h
// and channel 2's output, turned into level changes at exact input clocks.
// Levels: off 0, output high +1, low -1. A tone above hearing holds the
// square's mean level instead of its edges, so it is silence, neither an
// alias nor a step.
#include <cstdint>

#include "host/machine_time.h"
#include "runtime/tone/level_sink.h"
#include "runtime/tone/speaker_event.h"
#include "runtime/tone/timer_channel.h"

namespace lum {

constexpr uint32_t kHighestAudibleHz = 20'000;

// The divisors whose tones are heard: 1,193,182 / divisor <= 20 kHz.
constexpr bool Audible(uint16_t divisor) {
  return uint64_t{kHighestAudibleHz} * divisor >= kInputHz;
}

// The mean of a square of this divisor: (ceil(N/2) - floor(N/2)) / N.
constexpr double MeanLevel(uint16_t divisor) {
  return divisor % 2 ? 1.0 / divisor : 0.0;
}

class SpeakerModel {
 public:
  explicit SpeakerModel(LevelSink& out) : out_(out) {}

  // Gives every level change before clock `until`, with no event between.
  void Advance(uint64_t until);
  // An event at clock `c` (>= the clock advanced to): advances, then applies.
  void Apply(const SpeakerEvent& event, uint64_t c);

  uint64_t clock() const { return clock_; }
  double level() const { return level_; }

 private:
  double LevelNow() const;
  void SetLevel(uint64_t c);
  // A square that runs on, given whole up to `until`: true if it is one.
  bool GiveSquare(uint64_t until);

  LevelSink& out_;
  TimerChannel channel_;
  bool on_ = false;
  bool square_ = false;        // a square given whole is running
  uint64_t steady_since_ = 0;  // the last event or change of count
  uint16_t edge_by_edge_ = 0;  // the last divisor the sink would not take whole
  double level_ = 0;
  uint64_t clock_ = 0;  // everything before it is given
};

}  // namespace lum
