#pragma once
// The band-limited unit step: the integral of a Kaiser-windowed sinc low-pass
// of 96 taps, within 0.1 dB to 0.415 of the sample rate (19.9 kHz at 48 kHz)
// and more than 155 dB down from half the sample rate on. A speaker edge
// between two samples is drawn as this step placed at its exact fractional
// position, so nothing above half the rate folds back.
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
  static constexpr double kCutoff = 0.445;  // cycles per sample
  static constexpr double kBeta = 16.5;     // the Kaiser window's shape

  // Built once, on first use (well under a millisecond); read-only after.
  static const BandLimitedStep& Get();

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
  static double Impulse(double x);

 private:
  BandLimitedStep();
  // For phase p (0..kPhases) and tap m, the cubic in w (0 <= w < 1) of the
  // step less the ramp at m - kHalfWidth + (p + w) / kPhases: per phase four
  // rows (the taps between zeros) of the coefficients of 1, w, w² and w³.
  std::vector<float> cubics_;
};

}  // namespace lum
