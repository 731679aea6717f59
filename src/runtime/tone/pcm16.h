#pragma once
// Samples in -1..1 to 16-bit PCM: scaled by 32,767, rounded to the nearest
// (ties to even) and clipped, without a call per sample.
#include <cstddef>
#include <cstdint>

namespace lum {

void ToPcm16(const float* in, size_t count, int16_t* out);

// The same with TPDF dither: before rounding, the sum of two independent
// uniform values of one 16-bit step each (-1 to +1 step, triangular) is
// added, so the rounding error becomes a steady noise instead of spurs that
// follow the tone. The noise of sample n depends on n alone, so a file is
// the same however it is written in blocks and on every rerun. A sample of
// exactly 0 stays 0: rests are silent.
class DitheredPcm16 {
 public:
  void Convert(const float* in, size_t count, int16_t* out);

 private:
  uint32_t next_ = 0;  // index of the next sample
};

// One file's 16-bit samples: dithered, or rounded.
class Pcm16Stream {
 public:
  explicit Pcm16Stream(bool dither) : dither_(dither) {}
  void Convert(const float* in, size_t count, int16_t* out) {
    if (dither_) {
      dithered_.Convert(in, count, out);
    } else {
      ToPcm16(in, count, out);
    }
  }

 private:
  bool dither_;
  DitheredPcm16 dithered_;
};

}  // namespace lum
