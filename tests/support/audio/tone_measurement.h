#pragma once
// Measurements of rendered tones: the spectrum of a stretch of samples and
// the alias floor, the strongest component that is not a harmonic of the
// fundamental.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lum {

// The power spectrum (|X|^2, bins 0..n/2) of the first n samples (n a power
// of two) under a Kaiser window of beta 28, whose side lobes (near -240 dB)
// lie far below anything measured here, float32's own floor included.
std::vector<double> PowerSpectrum(const float* samples, size_t n);

struct AliasFloor {
  double fundamental_dbfs = 0;  // the fundamental's level, dB of full scale
  double spur_dbc = 0;          // the strongest other component, dB below it
  double spur_hz = 0;
};

// Over the band from 0 to `band_hz` (0: half the rate); harmonics (and DC)
// excluded.
AliasFloor MeasureAliasFloor(const float* samples, size_t n, double sample_rate,
                             double fundamental_hz, double band_hz = 0);

// The level of a stretch in dB of full scale (RMS of a full-scale sine is
// 0 dB), the mean removed.
double LevelDbfs(const float* samples, size_t n);

}  // namespace lum
