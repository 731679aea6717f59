#include "runtime/tone/pcm16.h"

#include <algorithm>

#include "runtime/tone/wide_vectors.h"

namespace lum {
namespace {

// Adding and taking away 1.5 × 2^23 leaves a float below 2^22 rounded to a
// whole number in the default rounding mode, the same as nearbyint.
constexpr float kRound = 12582912.0f;

// (As min and max, which vectorise.)
inline float Clip(float v) {
  return std::min(std::max(v, -32768.0f), 32767.0f);
}

inline int16_t Round(float scaled) {
  return static_cast<int16_t>((Clip(scaled) + kRound) - kRound);
}

// A well-mixed 32-bit value of n (a two-multiply integer hash).
inline uint32_t Mix(uint32_t n) {
  n ^= n >> 16;
  n *= 0x7FEB352Du;
  n ^= n >> 15;
  n *= 0x846CA68Bu;
  return n ^ (n >> 16);
}

// Two uniform values in [0, 1) from the halves of the mixed index, less 1:
// triangular from -1 to 1, in 16-bit steps. The index repeats after 2^32
// samples (a day at 48 kHz), far beyond anything that could hear it.
inline float TriangularNoise(uint32_t n) {
  const uint32_t bits = Mix(n * 0x9E3779B9u + 0x7F4A7C15u);
  constexpr float kUnit = 1.0f / 65536.0f;
  return static_cast<float>((bits & 0xFFFF) + (bits >> 16)) * kUnit - 1.0f;
}

LUM_WIDE_VECTORS
void Dither(const float* in, uint32_t count, uint32_t first, int16_t* out) {
  // A 32-bit index, as the noise takes it: no 64-bit lanes to narrow.
  for (uint32_t i = 0; i < count; ++i) {
    const float v = in[i];
    const int16_t d = Round(v * 32767.0f + TriangularNoise(first + i));
    out[i] = v == 0.0f ? int16_t{0} : d;
  }
}

}  // namespace

void ToPcm16(const float* in, size_t count, int16_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = Round(in[i] * 32767.0f);
}

void DitheredPcm16::Convert(const float* in, size_t count, int16_t* out) {
  constexpr size_t kPart = size_t{1} << 30;
  for (size_t done = 0; done < count; done += kPart) {
    const auto n = static_cast<uint32_t>(std::min(kPart, count - done));
    Dither(in + done, n, next_, out + done);
    next_ += n;
  }
}

}  // namespace lum
