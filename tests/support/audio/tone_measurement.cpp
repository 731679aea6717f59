/*
 * Turns samples into a power spectrum or a single level in decibels. MeasureAliasFloor has
 * PowerSpectrum window the samples and run Fft on them, masks the bins that harmonics can fill,
 * and takes the strongest bin left as the spur. SquaredWindowSum samples the same window as
 * PowerSpectrum, and the two must stay alike for the fundamental's level to scale back to an
 * amplitude. LevelDbfs needs no spectrum.
 */
#include "support/audio/tone_measurement.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "runtime/tone/bessel.h"

namespace lum {
namespace {

constexpr double kBeta = 28;
constexpr int kLobeBins = 14;  // beyond the main lobe of the window (9 bins each side)

// Transforms in place and without scaling. Both the reordering and the doubling of len need n to
// be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    // Adds one to j with the carry running downwards from the top bit, so j is i with its bits
    // reversed: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Each pair is swapped once; without the test the second visit would undo the first.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w =
        std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

double SquaredWindowSum(size_t n) {
  const KaiserWindow window(kBeta);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double w = window(2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1);
    sum += w * w;
  }
  return sum;
}

}  // namespace

std::vector<double> PowerSpectrum(const float* samples, size_t n) {
  std::vector<std::complex<double>> a(n);
  const KaiserWindow window(kBeta);
  for (size_t i = 0; i < n; ++i) {
    a[i] = samples[i] * window(2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1);
  }
  Fft(a);
  std::vector<double> power(n / 2 + 1);
  // The input is real, so the bins above n / 2 mirror those below and are left out.
  for (size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

AliasFloor MeasureAliasFloor(const float* samples, size_t n, double rate, double f0,
                             double band_hz) {
  const std::vector<double> power = PowerSpectrum(samples, n);
  const double bin_hz = rate / static_cast<double>(n);
  std::vector<bool> harmonic(power.size(), false);
  // Starting at 0 masks DC too. Running kLobeBins past half the rate masks the lower skirt of a
  // harmonic just above it. With 1 Hz bins and f0 = 440, bins 0 to 14 and 426 to 454 come first.
  // f0 must be above zero for the loop to end.
  for (double f = 0; f <= rate / 2 + kLobeBins * bin_hz; f += f0) {
    const long centre = std::lround(f / bin_hz);
    for (long k = centre - kLobeBins; k <= centre + kLobeBins; ++k) {
      if (k >= 0 && k < static_cast<long>(power.size())) harmonic[k] = true;
    }
  }
  const long f0_bin = std::lround(f0 / bin_hz);
  long peak = f0_bin;
  for (long k = f0_bin - 2; k <= f0_bin + 2; ++k) {
    if (k >= 0 && k < static_cast<long>(power.size()) && power[k] > power[peak]) peak = k;
  }
  // Keeps the ratio below from dividing by zero when no unmasked bin holds power; spur_hz is then
  // 0.
  double spur = 1e-300;
  size_t spur_bin = 0;
  const size_t band = band_hz > 0
                          ? std::min(power.size(), static_cast<size_t>(band_hz / bin_hz) + 1)
                          : power.size();
  for (size_t k = 0; k < band; ++k) {
    if (!harmonic[k] && power[k] > spur) spur = power[k], spur_bin = k;
  }
  // Peak bins of sines under the same window compare as their amplitudes.
  // The fundamental's level from the power of its whole main lobe, which
  // does not depend on where between two bins it falls: a sine of
  // amplitude A gives n A² / 4 times the sum of the squared window.
  double lobe = 0;
  for (long k = f0_bin - kLobeBins; k <= f0_bin + kLobeBins; ++k) {
    if (k >= 0 && k < static_cast<long>(power.size())) lobe += power[k];
  }
  AliasFloor result;
  // The factor 4 undoes the A² / 4, leaving A²: an amplitude of 1 gives 0 dB, 0.5 about -6 dB.
  result.fundamental_dbfs =
      10 * std::log10(4 * lobe / (static_cast<double>(n) * SquaredWindowSum(n)));
  result.spur_dbc = 10 * std::log10(power[peak] / spur);
  result.spur_hz = static_cast<double>(spur_bin) * bin_hz;
  return result;
}

double LevelDbfs(const float* samples, size_t n) {
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += samples[i];
  mean /= static_cast<double>(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (samples[i] - mean) * (samples[i] - mean);
  const double rms = std::sqrt(sum / static_cast<double>(n));
  // A full-scale sine has an RMS of 0.7071, which the root of 2 lifts to 1. The tiny term makes
  // silence read -6000 dB instead of minus infinity.
  return 20 * std::log10(rms * std::sqrt(2.0) + 1e-300);
}

}  // namespace lum
