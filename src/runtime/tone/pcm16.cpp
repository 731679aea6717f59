#include "runtime/tone/pcm16.h"

namespace lum {
namespace {

// Adding and taking away 1.5 × 2^23 leaves a float below 2^22 rounded to a
// whole number in the default rounding mode, the same as nearbyint.
constexpr float kRound = 12582912.0f;

inline float Clip(float v) {
  return v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
}

}  // namespace

void ToPcm16(const float* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const float v = Clip(in[i] * 32767.0f);
    out[i] = static_cast<int16_t>((v + kRound) - kRound);
  }
}

}  // namespace lum
