#pragma once
// The modified Bessel function of order 0, for Kaiser windows.
#include <vector>

namespace lum {

double BesselI0(double x);

// The Kaiser window I0(beta × sqrt(1 - u²)) / I0(beta) on -1 <= u <= 1 (0
// outside). Its series in 1 - u² is worked out once, so a point costs one
// polynomial and no square root.
class KaiserWindow {
 public:
  explicit KaiserWindow(double beta);
  double operator()(double u) const;

 private:
  std::vector<double> terms_;  // of (1 - u²)^k, over I0(beta)
};

}  // namespace lum
