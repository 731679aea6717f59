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

// I0(beta × sqrt(t)) = sum over k of (beta² / 4)^k / (k!)² × t^k; t <= 1,
// so the terms that matter at t = 1 are all there are.
KaiserWindow::KaiserWindow(double beta) {
  const double i0 = BesselI0(beta);
  double term = 1;
  terms_.push_back(1 / i0);
  for (int k = 1; k < 400; ++k) {
    term *= (beta / (2 * k)) * (beta / (2 * k));
    terms_.push_back(term / i0);
    if (term < i0 * 1e-18) break;
  }
}

double KaiserWindow::operator()(double u) const {
  const double t = 1 - u * u;
  if (t <= 0) return 0;
  double sum = 0;
  for (auto k = terms_.size(); k-- > 0;) sum = sum * t + terms_[k];
  return sum;
}

}  // namespace lum
