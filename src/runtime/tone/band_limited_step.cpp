#include "runtime/tone/band_limited_step.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/tone/bessel.h"
#include "runtime/tone/wide_vectors.h"

namespace lum {
namespace {

constexpr int kHalf = BandLimitedStep::kHalfWidth;
constexpr int kTaps = BandLimitedStep::kTaps;
// (Named for the reader; clang sees only constant uses of it.)
[[maybe_unused]] constexpr int kPhases = BandLimitedStep::kPhases;
// Each edge is added in whole aligned blocks of 8 samples, so that the
// next edge (a few samples on) reads back exactly what this one wrote.
constexpr int kBlock = BandLimitedStep::kPadding;
constexpr int kSpan = kTaps + kBlock;      // samples added per edge
constexpr int kLine = kTaps + 2 * kBlock;  // a row: kBlock zeros, the taps, kBlock zeros
constexpr int kRow = 4 * kLine;            // one phase's coefficients

double Impulse(const KaiserWindow& window, double cutoff, double x) {
  const double a = 2 * cutoff * x * std::numbers::pi;
  const double sinc = a == 0 ? 1 : std::sin(a) / a;
  return 2 * cutoff * sinc * window(x / kHalf);
}

// out[m] += d0 c[m] + ((d1 c[kLine + m] + d2 c[2 kLine + m]) + d3 c[3 kLine + m])
// for kSpan samples from a 64-byte boundary: the hot loop of a render. What
// a step adds is its difference from the ramp, a tenth of the jump at most
// and falling away from the edge, so single precision holds each edge's
// terms to a few parts in 10^9 of the jump (at 4 floats a tap, a fifth less
// memory traffic than a double value); the edges are summed in double.
// Built for wider vectors too where the processor has them; the sums are
// the same in every build (the tone code is compiled without implicit
// fused multiply-add).
LUM_WIDE_VECTORS
void AddCubics(double* aligned_out, const float* c, float d0, float d1, float d2, float d3) {
  double* out = static_cast<double*>(__builtin_assume_aligned(aligned_out, 64));
  for (int m = 0; m < kSpan; ++m) {
    const float small = (d1 * c[kLine + m] + d2 * c[2 * kLine + m]) + d3 * c[3 * kLine + m];
    out[m] += static_cast<double>(d0 * c[m] + small);
  }
}

}  // namespace

double BandLimitedStep::Impulse(double x) const {
  if (x <= -kHalf || x >= kHalf) return 0;
  return lum::Impulse(KaiserWindow(design_.beta), design_.cutoff, x);
}

BandLimitedStep::BandLimitedStep(const Design& design) : design_(design) {
  // The step's values and slopes at every table point x_i = -kHalf + i / kPhases:
  // the left half by Gauss-Legendre quadrature (4 points an interval, exact
  // to double precision here), the right half by symmetry, all scaled so
  // the step ends at exactly 1.
  const KaiserWindow window(design.beta);
  const auto impulse = [&](double x) { return lum::Impulse(window, design.cutoff, x); };
  constexpr int kPoints = kTaps * kPhases;  // intervals
  const double h = 1.0 / kPhases;
  const double nodes[2] = {0.3399810435848563, 0.8611363115940526};
  const double weights[2] = {0.6521451548625461, 0.3478548451374538};
  std::vector<double> value(kPoints + 1), slope(kPoints + 1);
  double sum = 0;
  for (int i = 0; i < kPoints / 2; ++i) {
    const double mid = -kHalf + (i + 0.5) * h;
    double part = 0;
    for (int k = 0; k < 2; ++k) {
      part += weights[k] * (impulse(mid - nodes[k] * h / 2) + impulse(mid + nodes[k] * h / 2));
    }
    sum += part * h / 2;
    value[i + 1] = sum;
    slope[i] = impulse(-kHalf + i * h);
  }
  slope[kPoints / 2] = impulse(0);
  const double total = 2 * sum;
  for (int i = 0; i <= kPoints / 2; ++i) {
    value[i] /= total;
    slope[i] /= total;
  }
  value[kPoints / 2] = 0.5;
  for (int i = kPoints / 2 + 1; i <= kPoints; ++i) {
    value[i] = 1 - value[kPoints - i];
    slope[i] = slope[kPoints - i];
  }
  value[0] = slope[0] = slope[kPoints] = 0;
  value[kPoints] = 1;

  // Hermite cubics between neighbouring points, less the ramp (straight
  // between them: its corners lie on table points); the last phase (an edge
  // on a whole sample) is the point alone.
  cubics_.assign(static_cast<size_t>(kPhases + 1) * kRow, 0.0f);
  for (int p = 0; p <= kPhases; ++p) {
    float* c = &cubics_[p * kRow + kBlock];
    for (int m = 0; m < kTaps; ++m) {
      const int i = m * kPhases + p;
      const double x = -kHalf + i * h, r0 = Ramp(x), r1 = Ramp(x + h);
      const double v0 = value[i] - r0;
      c[m] = static_cast<float>(v0);
      if (p == kPhases) continue;
      const double v1 = value[i + 1] - r1, s0 = slope[i] * h - (r1 - r0),
                   s1 = slope[i + 1] * h - (r1 - r0);
      c[kLine + m] = static_cast<float>(s0);
      c[2 * kLine + m] = static_cast<float>(3 * (v1 - v0) - 2 * s0 - s1);
      c[3 * kLine + m] = static_cast<float>(2 * (v0 - v1) + s0 + s1);
    }
  }
}

void BandLimitedStep::Add(double* out, double fraction, double delta) const {
  // Tap m lies m - kHalf + (1 - fraction) samples after the table's start.
  const double u = (1 - fraction) * kPhases;
  const int p = static_cast<int>(u);
  const double w = u - p;
  const double w2 = w * w;
  // From the 64-byte boundary at or before out[0]; the rows' zeros fall on
  // the samples around the window.
  const auto skip = static_cast<int>(reinterpret_cast<uintptr_t>(out) / sizeof(double) % kBlock);
  AddCubics(out - skip, &cubics_[p * kRow + kBlock - skip], static_cast<float>(delta),
            static_cast<float>(delta * w), static_cast<float>(delta * w2),
            static_cast<float>(delta * w2 * w));
}

double BandLimitedStep::At(double x) const {
  // As for an edge `fraction` after a sample, with x falling on tap m.
  const double up = std::ceil(x + (kHalf - 1));
  if (up < 0) return 0;
  if (up >= kTaps) return 1;
  const int m = static_cast<int>(up);
  const double fraction = up - (kHalf - 1) - x;
  const double u = (1 - fraction) * kPhases;
  const int p = static_cast<int>(u);
  const double w = u - p;
  const size_t at = static_cast<size_t>(p) * kRow + kBlock + static_cast<size_t>(m);
  const auto line = static_cast<size_t>(kLine);
  return Ramp(x) + (cubics_[at] + w * (cubics_[at + line] +
                                       w * (cubics_[at + 2 * line] + w * cubics_[at + 3 * line])));
}

const BandLimitedStep& BandLimitedStep::Get(uint32_t rate) {
  if (rate >= 48000) {
    static const BandLimitedStep from_half_the_rate(kFromHalfTheRate);
    return from_half_the_rate;
  }
  static const BandLimitedStep to_twenty_kilohertz(kToTwentyKilohertz);
  return to_twenty_kilohertz;
}

}  // namespace lum
