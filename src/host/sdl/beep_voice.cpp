/*
 * Adds a square wave onto samples already in the buffer, taking up a pending start at the next
 * mix.
 */
#include "host/sdl/beep_voice.h"

namespace lum {

void BeepVoice::MixInto(float* samples, int count, float volume) {
  // A start during a beep restores the full length (12000 samples at 48000 Hz) and leaves the
  // phase running.
  if (pending_.exchange(false)) samples_left_ = static_cast<long>(kLength_s * sample_rate_);
  const double step = kFrequency_hz / sample_rate_;
  for (int i = 0; i < count && samples_left_ > 0; ++i, --samples_left_) {
    samples[i] += (phase_ < 0.5 ? kLevel : -kLevel) * volume;
    phase_ += step;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace lum
