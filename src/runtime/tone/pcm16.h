#pragma once
// Samples in -1..1 to 16-bit PCM: scaled by 32,767, rounded to the nearest
// (ties to even) and clipped, without a call per sample.
#include <cstddef>
#include <cstdint>

namespace lum {

void ToPcm16(const float* in, size_t count, int16_t* out);

}  // namespace lum
