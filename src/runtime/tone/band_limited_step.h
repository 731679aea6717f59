#pragma once
// The band-limited unit step: the integral of a Kaiser-windowed sinc low-pass
// of 96 taps, and a speaker edge between two samples is drawn as this step
// placed at its exact fractional position. From 48 kHz on the low-pass is
// within 0.1 dB to 0.415 of the rate (19.9 kHz at 48 kHz) and more than
// 155 dB down from half the rate on, so nothing folds back. Below 48 kHz
// that would droop inside the audible band (19.9 kHz is 0.451 of 44.1 kHz),
// so there it reaches higher: within 0.06 dB to 19.9 kHz at 44.1 kHz and
// 170 dB down from 0.5465 of the rate (24.1 kHz) on. What lies between half
// the rate and that folds back only above 0.4535 of it (20 kHz), out of
// hearing.
#include <cstdint>
#include <vector>

namespace lum {

class BandLimitedStep {
 public:
  static constexpr int kHalfWidth = 48;  // samples on each side of the edge
  static constexpr int kTaps = 2 * kHalfWidth;
  // Table points per sample; between them a cubic through the step's values
  // and slopes (the low-pass itself), good to a few parts in 10^9: no more
  // than the table's single-precision rounding shows (32 would show, 64
  // would only cost cache).
  static constexpr int kPhases = 48;

  // The low-pass of a rate: its cut-off in cycles per sample, the Kaiser
  // window's shape, and where its stop band begins (in cycles per sample):
  // what lies beyond it is gone, what lies below it and above half the rate
  // folds back to above 1 - stop.
  struct Design {
    double cutoff;
    double beta;
    double stop;
  };
  static constexpr Design kFromHalfTheRate = {0.445, 16.5, 0.5};       // 48 kHz and up
  static constexpr Design kToTwentyKilohertz = {0.485, 18.0, 0.5465};  // below 48 kHz

  // The table for a sample rate: each is built once, on first use (well
  // under a millisecond); read-only after.
  static const BandLimitedStep& Get(uint32_t rate);

  // The jump as an average over a sample's width sees it, x samples after
  // it: 0 to -1/2, a straight line to 1 at 1/2, then 1. Most of the
  // band-limited step; the table holds only the rest.
  static double Ramp(double x) { return x <= -0.5 ? 0 : (x >= 0.5 ? 1 : x + 0.5); }

  // An edge `fraction` (0 <= fraction < 1) of a sample after sample e:
  // adds delta × (the step less the ramp) at samples e - kHalfWidth + 1 + m
  // into out[m] for m from 0 to kTaps - 1. The step is exactly the ramp
  // when fraction is 0 at e (1/2) and from e + kHalfWidth + 1 on (1).
  // `out` must be 8-byte aligned with kPadding writable doubles on either
  // side; those get 0 added.
  static constexpr int kPadding = 8;
  void Add(double* out, double fraction, double delta) const;

  // The step as Add draws it, x samples after the edge (in double
  // precision): 0 up to -kHalfWidth, 1 beyond kHalfWidth.
  double At(double x) const;

  // The low-pass itself (the step's derivative, before the step is scaled
  // to end at exactly 1), for checks.
  double Impulse(double x) const;
  const Design& design() const { return design_; }

 private:
  explicit BandLimitedStep(const Design& design);
  Design design_;
  // For phase p (0..kPhases) and tap m, the cubic in w (0 <= w < 1) of the
  // step less the ramp at m - kHalfWidth + (p + w) / kPhases: per phase four
  // rows (the taps between zeros) of the coefficients of 1, w, w² and w³.
  std::vector<float> cubics_;
};

}  // namespace lum
