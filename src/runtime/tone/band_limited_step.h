#pragma once
// The band-limited unit step: the integral of a Kaiser-windowed sinc low-pass
// of 64 taps, flat to 0.38 of the sample rate and more than 110 dB down from
// half the sample rate on. A speaker edge between two samples is drawn as
// this step placed at its exact fractional position, so nothing above half
// the rate folds back.
#include <vector>

namespace lum {

class BandLimitedStep {
 public:
  static constexpr int kHalfWidth = 32;    // samples on each side of the edge
  static constexpr int kPhases = 1024;     // table points per sample
  static constexpr double kCutoff = 0.44;  // cycles per sample
  static constexpr double kBeta = 12.0;    // the Kaiser window's shape

  // Built once, on first use; read-only after.
  static const BandLimitedStep& Get();

  // The step's value x samples after the edge: 0 up to -kHalfWidth, 1 from
  // kHalfWidth on, linearly interpolated between table points.
  double operator()(double x) const {
    if (x <= -kHalfWidth) return 0;
    if (x >= kHalfWidth) return 1;
    const double u = (x + kHalfWidth) * kPhases;
    const int i = static_cast<int>(u);
    const double f = u - i;
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

  // The low-pass itself (the step's derivative), for checks.
  static double Impulse(double x);

 private:
  BandLimitedStep();
  std::vector<double> table_;  // at x = -kHalfWidth + i / kPhases
};

}  // namespace lum
