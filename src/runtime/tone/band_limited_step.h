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
  static constexpr int kHalfWidth = 32;  // samples on each side of the edge
  static constexpr int kTaps = 2 * kHalfWidth;
  static constexpr int kPhases = 1024;     // table points per sample
  static constexpr double kCutoff = 0.44;  // cycles per sample
  static constexpr double kBeta = 12.0;    // the Kaiser window's shape

  // Built once, on first use; read-only after.
  static const BandLimitedStep& Get();

  // An edge `fraction` (0 <= fraction < 1) of a sample after sample e:
  // adds delta × the step at samples e - kHalfWidth + 1 + m into out[m]
  // for m from 0 to kTaps - 1. The last one is delta itself when fraction
  // is 0; from the sample after it the step is wholly delta.
  void Add(double* out, double fraction, double delta) const;

  // The low-pass itself (the step's derivative), for checks.
  static double Impulse(double x);

 private:
  BandLimitedStep();
  // Phase p, tap m: the step at m + 1 - kHalfWidth - (1 - p / kPhases),
  // the phases of one tap side by side in the order the taps are added.
  std::vector<double> phases_;  // (kPhases + 2) rows of kTaps
};

}  // namespace lum
