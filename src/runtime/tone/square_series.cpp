#include "runtime/tone/square_series.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/machine_time.h"
#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/unit_turn.h"
#include "runtime/tone/wide_vectors.h"

namespace lum {
namespace {

// The turn of `numerator / denominator` (an exact fraction of a turn).
Turn TurnOf(unsigned __int128 numerator, uint64_t denominator) {
  return UnitTurn(static_cast<double>(static_cast<uint64_t>(numerator % denominator)) /
                  static_cast<double>(denominator));
}

// out[i] = y[i] × gain, in single precision, for n samples.
LUM_WIDE_VECTORS
void Scale(const double* y, int n, float gain, float* out) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<float>(gain * y[i]);
}

}  // namespace

SquareSeries::SquareSeries(const BandLimitedStep& step, uint16_t divisor, uint32_t rate,
                           double high, double low)
    : divisor_(divisor), rate_(rate), high_(high), low_(low) {
  // In samples: the period, and the high half from the rising edge at 0.
  const double period = static_cast<double>(divisor) * rate / kInputHz;
  const uint32_t high_clocks = (divisor + 1u) / 2;
  const double high_part = static_cast<double>(high_clocks) * rate / kInputHz;
  // The level x samples after a rising edge: the level of the square 49
  // samples before, where every earlier edge has fully arrived, and the
  // steps of the edges since.
  const auto level_at = [&](double x) {
    constexpr double kReach = BandLimitedStep::kHalfWidth + 1;
    const double before = x - kReach;
    const double into = before - std::floor(before / period) * period;
    double y = into < high_part ? high : low;
    for (double rise = std::floor(before / period) * period; rise < x + kReach; rise += period) {
      for (const auto& [at, delta] :
           {std::pair{rise, high - low}, {rise + high_part, low - high}}) {
        if (at > before && at < x + kReach) y += delta * step.At(x - at);
      }
    }
    return y;
  };
  // Sampled over one period finely enough that no harmonic a step carries
  // folds onto the ones kept, then transformed.
  const int points = 4 * static_cast<int>(std::ceil(period)) + 1;
  std::vector<double> y(static_cast<size_t>(points));
  for (int j = 0; j < points; ++j) y[static_cast<size_t>(j)] = level_at(j * period / points);
  // Harmonics below the step's stop band; beyond it the step has none.
  harmonics_ =
      std::min(kMaxHarmonics, static_cast<int>(std::ceil(period * step.design().stop)) - 1);
  for (int j = 0; j < points; ++j) mean_ += y[static_cast<size_t>(j)];
  mean_ /= points;
  const uint64_t turn = uint64_t{divisor} * rate;  // one period, in 1 / rate clocks
  for (int k = 1; k <= harmonics_; ++k) {
    double re = 0, im = 0;
    for (int j = 0; j < points; ++j) {
      const Turn t = TurnOf(static_cast<unsigned>(k * j), static_cast<uint64_t>(points));
      re += y[static_cast<size_t>(j)] * t.c;
      im -= y[static_cast<size_t>(j)] * t.s;
    }
    re_[k - 1] = 2 * re / points;
    im_[k - 1] = 2 * im / points;
    for (int j = 0; j < kLanes; ++j) {
      const Turn t = TurnOf(static_cast<unsigned __int128>(k) * j * kInputHz, turn);
      lane_re_[k - 1][j] = t.c;
      lane_im_[k - 1][j] = t.s;
    }
    const Turn t = TurnOf(static_cast<unsigned __int128>(k) * kLanes * kInputHz, turn);
    stride_re_[k - 1] = t.c;
    stride_im_[k - 1] = t.s;
  }
}

LUM_WIDE_VECTORS
void SquareSeries::RenderBlock(uint64_t rising, uint64_t a, double* y) const {
  // The phase of sample a: how far past a rising edge, in 1 / rate clocks.
  const uint64_t turn = uint64_t{divisor_} * rate_;
  const uint64_t at = static_cast<uint64_t>(static_cast<unsigned __int128>(a) * kInputHz % turn);
  const uint64_t edge =
      static_cast<uint64_t>(static_cast<unsigned __int128>(rising) * rate_ % turn);
  const Turn first = TurnOf(at + turn - edge, turn);
  // Eight samples side by side, each harmonic turned on by eight samples
  // at a time.
  using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
  Lanes sum[kBlock / kLanes];
  for (Lanes& s : sum) s = Lanes{} + mean_;
  Turn power = first;
  for (int k = 0; k < harmonics_; ++k) {
    const Turn v = Turn{re_[k], im_[k]} * power;
    Lanes lane_re, lane_im;
    __builtin_memcpy(&lane_re, lane_re_[k], sizeof lane_re);
    __builtin_memcpy(&lane_im, lane_im_[k], sizeof lane_im);
    Lanes re = v.c * lane_re - v.s * lane_im;
    Lanes im = v.c * lane_im + v.s * lane_re;
    const double sr = stride_re_[k], si = stride_im_[k];
    for (Lanes& s : sum) {
      s += re;
      const Lanes r = re * sr - im * si;
      im = re * si + im * sr;
      re = r;
    }
    power = power * first;
  }
  __builtin_memcpy(y, sum, sizeof sum);
}

void SquareSeries::Render(uint64_t rising, uint64_t first, int count, float gain, float* out,
                          Block& last) const {
  const uint64_t end = first + static_cast<uint64_t>(count);
  for (uint64_t a = first - first % kBlock; a < end; a += kBlock) {
    if (last.start != a) {
      RenderBlock(rising, a, last.y);
      last.start = a;
    }
    const uint64_t from = std::max(a, first), to = std::min(a + kBlock, end);
    Scale(last.y + (from - a), static_cast<int>(to - from), gain, out + (from - first));
  }
}

}  // namespace lum
