#pragma once
// PlayTone's arithmetic, without side effects: what a duration means and
// which divisor a frequency gets.
#include <cstdint>
#include <optional>

#include "runtime/numeric/real.h"

namespace lum {

// What a duration asks for, in the order the checks are made.
struct DurationRule {
  enum Kind { kError, kSilence, kIgnored, kTone };
  Kind kind = kError;
  uint16_t units22 = 0;  // t = 22 × d, ties to even, capped (kTone only)
};

DurationRule ClassifyDuration(Single duration);

// The record's length: t + floor(t / 2), capped at 65,535.
uint16_t RecordTicks(uint16_t units22);

// floor(1,193,180 / f); 0 gives 18; nothing for 1..36 and negatives.
std::optional<uint16_t> FrequencyDivisor(int16_t frequency);

}  // namespace lum
