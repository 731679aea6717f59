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
  const int points = 2 * kHalfWidth * kPhases;
  const double h = 1.0 / kPhases;
  table_.assign(points + 1, 0.0);
  double sum = 0;
  for (int i = 0; i < points; ++i) {
    const double x = -kHalfWidth + i * h;
    sum += h / 6 * (Impulse(x) + 4 * Impulse(x + h / 2) + Impulse(x + h));
    table_[i + 1] = sum;
  }
  for (double& v : table_) v /= sum;
}

const BandLimitedStep& BandLimitedStep::Get() {
  static const BandLimitedStep step;
  return step;
}

}  // namespace lum
