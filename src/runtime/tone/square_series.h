#pragma once
// A steady square of the timer, as the band-limited steps of all its edges
// add up to once they overlap: a mean and the few harmonics below the
// step's stop band (those above half the rate fold back as the drawn steps'
// do). A high tone has an edge every few samples, each drawn over
// 96; the same samples from the series cost a handful of rotations each.
//
// The series is taken from the very steps the renderer draws (their sum over
// one period, sampled and transformed), so where a square's edges give way
// to drawn ones the two agree to the steps' own precision. Every sample's
// phase comes from exact integers and a fixed start every 64 samples, so
// any split into blocks gives the same samples.
#include <cstdint>

namespace lum {

class BandLimitedStep;

class SquareSeries {
 public:
  // The harmonics of a square of fewer than 22 samples a period, up to the
  // step's stop band (0.5465 of the rate below 48 kHz). Up to there (about
  // 2.2 kHz at 48 kHz) a few rotations a sample cost less than drawing an
  // edge over 96 samples every 11.
  static constexpr int kMaxHarmonics = 12;
  static constexpr uint64_t kMaxPeriodSamples = 22;

  // Whether a square of this divisor is short enough at `rate` to be
  // rendered from its series.
  static bool Suits(uint16_t divisor, uint32_t rate) {
    return uint64_t{divisor} * rate < kMaxPeriodSamples * 1'193'182;
  }

  // High for ceil(divisor / 2) clocks at `high`, then low for the rest.
  SquareSeries(const BandLimitedStep& step, uint16_t divisor, uint32_t rate, double high,
               double low);

  static constexpr int kBlock = 64;  // samples from one exactly placed start
  // The last block worked out, for the next call (a tick is a few dozen
  // samples).
  struct Block {
    uint64_t start = UINT64_MAX;
    double y[kBlock];
  };

  // Samples [first, first + count) of the square with a rising edge at clock
  // `rising`, times gain. `last` is the caller's, one per square.
  void Render(uint64_t rising, uint64_t first, int count, float gain, float* out,
              Block& last) const;

  uint16_t divisor() const { return divisor_; }
  double high() const { return high_; }
  double low() const { return low_; }
  int harmonics() const { return harmonics_; }

 private:
  static constexpr int kLanes = 8;
  // Samples [a, a + kBlock) for a multiple a of kBlock.
  void RenderBlock(uint64_t rising, uint64_t a, double* y) const;

  uint16_t divisor_;
  uint32_t rate_;
  double high_, low_;
  int harmonics_ = 0;
  double mean_ = 0;
  // Twice the complex amplitude of harmonic k + 1, and its turn over j
  // samples (j < kLanes) and over kLanes samples.
  double re_[kMaxHarmonics] = {}, im_[kMaxHarmonics] = {};
  double lane_re_[kMaxHarmonics][kLanes] = {}, lane_im_[kMaxHarmonics][kLanes] = {};
  double stride_re_[kMaxHarmonics] = {}, stride_im_[kMaxHarmonics] = {};
};

}  // namespace lum
