#include "runtime/tone/band_limited_step.h"

#include <cmath>
#include <numbers>

#include "runtime/tone/bessel.h"

namespace lum {

double BandLimitedStep::Impulse(double x) {
  const double u = x / kHalfWidth;
  if (u <= -1 || u >= 1) return 0;
  const double a = 2 * kCutoff * x * std::numbers::pi;
  const double sinc = a == 0 ? 1 : std::sin(a) / a;
  const double window = BesselI0(kBeta * std::sqrt(1 - u * u)) / BesselI0(kBeta);
  return 2 * kCutoff * sinc * window;
}

BandLimitedStep::BandLimitedStep() {
  // Simpson's rule over two half-steps per table point, then scaled so the
  // step ends at exactly 1.
  const int points = kTaps * kPhases;
  const double h = 1.0 / kPhases;
  std::vector<double> table(points + 1, 0.0);
  double sum = 0;
  for (int i = 0; i < points; ++i) {
    const double x = -kHalfWidth + i * h;
    sum += h / 6 * (Impulse(x) + 4 * Impulse(x + h / 2) + Impulse(x + h));
    table[i + 1] = sum;
  }
  for (double& v : table) v /= sum;
  // Row p holds the points m × kPhases + p; the row after the last is only
  // ever weighted by 0 and is past the end for the last tap.
  phases_.assign((kPhases + 2) * kTaps, 1.0);
  for (int p = 0; p <= kPhases + 1; ++p) {
    for (int m = 0; m < kTaps; ++m) {
      const int i = m * kPhases + p;
      if (i <= points) phases_[p * kTaps + m] = table[i];
    }
  }
}

void BandLimitedStep::Add(double* out, double fraction, double delta) const {
  // Tap m lies m + 1 - fraction samples after the table's start.
  const double u = (1 - fraction) * kPhases;
  const int p = static_cast<int>(u);
  const double w = u - p;
  const double* a = &phases_[p * kTaps];
  const double* b = a + kTaps;
  for (int m = 0; m < kTaps; ++m) out[m] += delta * (a[m] + w * (b[m] - a[m]));
}

const BandLimitedStep& BandLimitedStep::Get() {
  static const BandLimitedStep step;
  return step;
}

}  // namespace lum
