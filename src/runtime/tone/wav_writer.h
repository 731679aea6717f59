#pragma once
// A mono WAV file written as it goes: 16-bit PCM (with TPDF dither unless
// asked for plain rounding) or 32-bit float. The sizes
// in the header are brought up to date at every flush and at the end, so
// the file is whole even when the run is cut short.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tone/pcm16.h"

namespace lum {

class WavWriter {
 public:
  // Throws std::runtime_error when the file cannot be created.
  WavWriter(const std::string& path, uint32_t sample_rate, bool float_samples, bool dither = true);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Write(const float* samples, size_t count);
  // Header sizes brought up to date and the data pushed to the disk.
  void Flush();
  void Close();

  uint64_t samples_written() const { return samples_; }

 private:
  void WriteHeader();

  FILE* file_ = nullptr;
  uint32_t rate_;
  bool float_;
  bool dither_;
  DitheredPcm16 dithered_;
  uint64_t samples_ = 0;
  std::vector<int16_t> pcm_ = std::vector<int16_t>(4096);  // 16-bit samples on their way
};

}  // namespace lum
