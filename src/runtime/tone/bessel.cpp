#include "runtime/tone/bessel.h"

namespace lum {

// By its series, to full double precision.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 400; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-18) break;
  }
  return sum;
}

}  // namespace lum
