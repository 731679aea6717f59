#pragma once
// Tone sequences played through the tone service on the virtual clock and
// rendered into a float WAV, with the speaker's steps worked out afresh by a
// plain half-period walk for comparison.
#include <cstdint>
#include <string>
#include <vector>

#include "support/audio/wav_reader.h"

namespace lum::test {

struct PlayedTone {
  int16_t frequency;
  float duration;
};

struct Rendered {
  WavData wav;
  std::vector<uint64_t> count_ticks;  // when each tone's count was written
  std::vector<uint16_t> divisors;
  uint64_t end_tick = 0;  // speaker off
};

// The WAV's samples: float, or 16-bit with or without dither.
enum class WavKind { kFloat, kDithered16, kRounded16 };

// Plays the tones one after the other from idle, lets the last one end,
// and ends the program `tail_ticks` later.
Rendered RenderTones(const std::vector<PlayedTone>& tones, uint32_t sample_rate,
                     uint64_t tail_ticks = 10, WavKind kind = WavKind::kFloat);

struct ExpectedStep {
  uint64_t clock;
  double level;
};

// The steps the speaker makes: +1 at the start, the square's edges, 0 at the
// end; no tone above hearing among them.
std::vector<ExpectedStep> ExpectedSteps(const Rendered& r);

// Position in samples of a clock.
inline double SampleAt(uint64_t clock, uint32_t rate) {
  return static_cast<double>(clock) * rate / 1'193'182.0;
}

constexpr float kVolume = 0.25f;

}  // namespace lum::test
