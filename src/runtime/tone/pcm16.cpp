#include "runtime/tone/pcm16.h"

namespace lum {
namespace {

// Adding and taking away 1.5 × 2^23 leaves a float below 2^22 rounded to a
// whole number in the default rounding mode, the same as nearbyint.
constexpr float kRound = 12582912.0f;

inline float Clip(float v) {
  return v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
}

inline int16_t Round(float scaled) {
  return static_cast<int16_t>((Clip(scaled) + kRound) - kRound);
}

// A well-mixed 64-bit value of n (the SplitMix64 finaliser).
inline uint64_t Mix(uint64_t n) {
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ull;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBull;
  return n ^ (n >> 31);
}

// Two uniform values in [0, 1) from the halves of the mixed index, less 1:
// triangular from -1 to 1, in 16-bit steps.
inline float TriangularNoise(uint64_t n) {
  const uint64_t bits = Mix(n + 0x9E3779B97F4A7C15ull);
  constexpr float kUnit = 1.0f / 4294967296.0f;
  return (static_cast<float>(static_cast<uint32_t>(bits)) +
          static_cast<float>(static_cast<uint32_t>(bits >> 32))) *
             kUnit -
         1.0f;
}

}  // namespace

void ToPcm16(const float* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = Round(in[i] * 32767.0f);
}

void DitheredPcm16::Convert(const float* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const float v = in[i];
    out[i] = v == 0.0f ? 0 : Round(v * 32767.0f + TriangularNoise(next_ + i));
  }
  next_ += count;
}

}  // namespace lum
