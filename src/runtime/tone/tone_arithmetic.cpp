/*
 * Pure functions that sort a duration into its kind, then turn its length and the frequency into
 * the numbers a record holds.
 */
#include "runtime/tone/tone_arithmetic.h"

#include <cmath>

namespace lum {

DurationRule ClassifyDuration(Single duration) {
  // The sign bit decides, so -0 is refused like any negative length.
  if (std::signbit(duration) || std::isnan(duration)) return {DurationRule::kError};
  if (duration == 0) return {DurationRule::kSilence};
  if (RoundEven(duration) > 65535) return {DurationRule::kError};
  const Extended t = RoundEven(Extended{22} * duration);
  if (t == 0) return {DurationRule::kIgnored};
  // 3,000 passes the check above, but 22 × 3,000 = 66,000 is capped to 65,535.
  return {DurationRule::kTone, static_cast<uint16_t>(t > 65535 ? 65535 : t)};
}

uint16_t RecordTicks(uint16_t units22) {
  // Summed in 32 bits, as 65,535 + 32,767 would not fit 16; 11 gives 16.
  const uint32_t ticks = uint32_t{units22} + units22 / 2;
  return static_cast<uint16_t>(ticks > 65535 ? 65535 : ticks);
}

std::optional<uint16_t> FrequencyDivisor(int16_t frequency) {
  if (frequency == 0) return 18;
  if (frequency < 37) return std::nullopt;
  // From 37 up the quotient is at most 32,248, so the cast loses nothing.
  return static_cast<uint16_t>(1'193'180 / frequency);
}

}  // namespace lum
