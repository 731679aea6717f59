#pragma once
// Reads back a mono WAV of 16-bit PCM or 32-bit float samples, for checks
// and measurements of what the synthesis wrote.
#include <cstdint>
#include <string>
#include <vector>

namespace lum {

struct WavData {
  uint32_t sample_rate = 0;
  bool float_samples = false;
  std::vector<float> samples;  // -1..1
};

// Throws std::runtime_error for a file that is not such a WAV.
WavData ReadWav(const std::string& path);

}  // namespace lum
