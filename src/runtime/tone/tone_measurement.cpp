/*
 * Compares a tone's fundamental with the strongest bin that belongs to no harmonic, using a
 * windowed Fourier transform; LevelDbfs works on the samples directly. PowerSpectrum and
 * WindowGain must use the same window, or the dBFS figure shifts. The transform halves its input
 * repeatedly, so n must be a power of two, and at least 2 because the window divides by n - 1.
 */
#include "runtime/tone/tone_measurement.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "runtime/tone/bessel.h"

namespace lum {
namespace {

constexpr double kBeta = 20;
constexpr int kLobeBins = 12;  // beyond the main lobe of the window

void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Puts the input in bit-reversed order: j counts with its bits mirrored, so for n = 8 index 1
  // swaps with 4 and 3 with 6. The test i < j swaps a pair once, not back again.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / len);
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

double WindowGain(size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const double u = 2.0 * i / (n - 1) - 1;
    sum += BesselI0(kBeta * std::sqrt(1 - u * u));
  }
  return sum / BesselI0(kBeta);
}

}  // namespace

std::vector<double> PowerSpectrum(const float* samples, size_t n) {
  std::vector<std::complex<double>> a(n);
  const double i0 = BesselI0(kBeta);
  for (size_t i = 0; i < n; ++i) {
    const double u = 2.0 * i / (n - 1) - 1;
    a[i] = samples[i] * BesselI0(kBeta * std::sqrt(1 - u * u)) / i0;
  }
  Fft(a);
  std::vector<double> power(n / 2 + 1);
  // Real input gives a mirrored spectrum, so the bins up to n / 2 hold it all.
  for (size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

AliasFloor MeasureAliasFloor(const float* samples, size_t n, double rate, double f0) {
  const std::vector<double> power = PowerSpectrum(samples, n);
  const double bin_hz = rate / n;
  std::vector<bool> harmonic(power.size(), false);
  // Starts at 0 to mask the DC offset too, and runs 12 bins past half the rate because a harmonic
  // just above it still spreads below. f0 must be positive for the loop to end.
  for (double f = 0; f <= rate / 2 + kLobeBins * bin_hz; f += f0) {
    const long centre = std::lround(f / bin_hz);
    for (long k = centre - kLobeBins; k <= centre + kLobeBins; ++k) {
      if (k >= 0 && k < static_cast<long>(power.size())) harmonic[k] = true;
    }
  }
  const long f0_bin = std::lround(f0 / bin_hz);
  long peak = f0_bin;
  // f0 need not fall on the centre of a bin, so the neighbours are searched as well.
  for (long k = f0_bin - 2; k <= f0_bin + 2; ++k) {
    if (k >= 0 && k < static_cast<long>(power.size()) && power[k] > power[peak]) peak = k;
  }
  // Above zero, so the division below holds even when no bin outside the harmonics has power.
  double spur = 1e-300;
  size_t spur_bin = 0;
  for (size_t k = 0; k < power.size(); ++k) {
    if (!harmonic[k] && power[k] > spur) spur = power[k], spur_bin = k;
  }
  // Peak bins of sines under the same window compare as their amplitudes;
  // full scale through the window's coherent gain.
  AliasFloor result;
  // A sine of amplitude A peaks at A × gain / 2, hence the 2; amplitude 1 reads about 0 dBFS.
  result.fundamental_dbfs = 20 * std::log10(2 * std::sqrt(power[peak]) / WindowGain(n));
  result.spur_dbc = 10 * std::log10(power[peak] / spur);
  result.spur_hz = spur_bin * bin_hz;
  return result;
}

double LevelDbfs(const float* samples, size_t n) {
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += samples[i];
  mean /= n;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (samples[i] - mean) * (samples[i] - mean);
  const double rms = std::sqrt(sum / n);
  // The root of 2 puts a full-scale sine at 0 dB; a square wave of ±0.25 reads about -9 dB.
  return 20 * std::log10(rms * std::sqrt(2.0) + 1e-300);
}

}  // namespace lum
