#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/tone_arithmetic.h"
#include "support/audio/tone_measurement.h"
#include "tone/rendered_tones.h"

namespace lum {
namespace {

using test::ExpectedSteps;
using test::kVolume;
using test::PlayedTone;
using test::Rendered;
using test::RenderTones;
using test::SampleAt;

constexpr uint32_t kRates[] = {44100, 48000, 96000};
constexpr int kHalf = BandLimitedStep::kHalfWidth;

// The exact position of a lone band-limited step: the centroid of the
// first differences over its whole support (exact for a band-limited step).
double MeasureEdge(const std::vector<float>& y, double expected) {
  const long lo = std::lround(expected) - kHalf - 2, hi = std::lround(expected) + kHalf + 3;
  double moment = 0, total = 0;
  for (long n = lo; n <= hi; ++n) {
    const double d = double{y[n]} - y[n - 1];
    moment += (static_cast<double>(n) - 0.5) * d;
    total += d;
  }
  return moment / total;
}

// Rising crossings of the mean, linearly interpolated, in [from, to).
std::vector<double> RisingCrossings(const std::vector<float>& y, size_t from, size_t to,
                                    double mean) {
  std::vector<double> at;
  for (size_t n = from + 1; n < to; ++n) {
    if (y[n - 1] < mean && y[n] >= mean)
      at.push_back(static_cast<double>(n - 1) + (mean - y[n - 1]) / (y[n] - y[n - 1]));
  }
  return at;
}

size_t SampleOfTick(uint64_t tick, uint32_t rate) {
  return static_cast<size_t>(SampleAt(tick * 2048, rate));
}

// The tick at which tone i gives way to the next one or to silence.
uint64_t ToneEnd(const Rendered& r, size_t i) {
  return i + 1 < r.count_ticks.size() ? r.count_ticks[i + 1] : r.end_tick;
}

TEST(RenderedAudio, SustainedTonesHaveTheTimersPitch) {
  const int16_t frequencies[] = {37, 110, 440, 1000, 2999, 8000, 15000, 19886};
  for (const uint32_t rate : kRates) {
    std::vector<PlayedTone> tones;
    for (const int16_t f : frequencies) tones.push_back({f, 12});
    const Rendered r = RenderTones(tones, rate);
    for (size_t i = 0; i < tones.size(); ++i) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, tone " << frequencies[i]);
      const double exact = 1'193'182.0 / r.divisors[i];
      const double mean = kVolume * (r.divisors[i] % 2 ? 1.0 / r.divisors[i] : 0.0);
      const auto at = RisingCrossings(r.wav.samples, SampleOfTick(r.count_ticks[i], rate) + 2000,
                                      SampleOfTick(ToneEnd(r, i), rate) - 100, mean);
      ASSERT_GT(at.size(), 10u);
      const double measured = rate * static_cast<double>(at.size() - 1) / (at.back() - at.front());
      EXPECT_NEAR(1200 * std::log2(measured / exact), 0, 0.1);
    }
  }
}

TEST(RenderedAudio, EdgesLandAtTheirExactTimesWithoutDrift) {
  // Low tones (edges far apart) of every length, then the same again many
  // times, so that the last ones start where the sum of all ticks says.
  std::vector<PlayedTone> tones;
  const PlayedTone pattern[] = {{37, 1},      {50, 0.5f},   {73, 2}, {100, 0.25f},
                                {151, 1.25f}, {211, 0.05f}, {199, 3}};
  for (int round = 0; round < 30; ++round) {
    for (const auto& t : pattern) tones.push_back(t);
  }
  for (const uint32_t rate : kRates) {
    SCOPED_TRACE(rate);
    const Rendered r = RenderTones(tones, rate);
    const auto steps = ExpectedSteps(r);
    const double last_count = SampleAt(r.count_ticks.back() * 2048, rate);
    size_t measured = 0, in_last_tone = 0;
    double worst = 0;
    for (size_t i = 1; i + 1 < steps.size(); ++i) {
      const double at = SampleAt(steps[i].clock, rate);
      // A lone edge: its neighbours, and every tone boundary, outside its support.
      if (SampleAt(steps[i + 1].clock, rate) - at < 2 * kHalf + 6 ||
          at - SampleAt(steps[i - 1].clock, rate) < 2 * kHalf + 6)
        continue;
      worst = std::max(worst, std::fabs(MeasureEdge(r.wav.samples, at) - at));
      ++measured;
      if (at > last_count) ++in_last_tone;
    }
    EXPECT_GT(measured, 3000u);
    EXPECT_GT(in_last_tone, 20u);
    EXPECT_LT(worst, 0.02);
    // The last tone starts where the sum of all the ticks before it says.
    uint64_t ticks = 0;
    for (size_t i = 0; i + 1 < tones.size(); ++i) {
      ticks += RecordTicks(ClassifyDuration(tones[i].duration).units22);
    }
    EXPECT_EQ(r.count_ticks.back(), 1 + ticks);
    EXPECT_GT(last_count, rate * 10.0);
  }
}

TEST(RenderedAudio, ConsecutiveTonesFollowWithoutGap) {
  std::vector<PlayedTone> tones;
  tones.reserve(40);
  for (int i = 0; i < 40; ++i) tones.push_back({static_cast<int16_t>(150 + 97 * (i % 11)), 0.25f});
  const uint32_t rate = 48000;
  const Rendered r = RenderTones(tones, rate);
  for (size_t i = 0; i + 1 < r.count_ticks.size(); ++i) {
    EXPECT_EQ(r.count_ticks[i + 1] - r.count_ticks[i], 9u);  // 0.25 gives 9 ticks
  }
  // From the first tone to the last one's end, no crossing of the square is
  // further from the one before than the longer period of the two tones.
  const auto at = RisingCrossings(r.wav.samples, SampleOfTick(r.count_ticks[0], rate),
                                  SampleOfTick(r.end_tick, rate), 0.0);
  double longest_period = 0;
  for (const auto d : r.divisors) longest_period = std::max(longest_period, SampleAt(d, rate));
  for (size_t i = 1; i < at.size(); ++i) ASSERT_LT(at[i] - at[i - 1], longest_period + 1) << i;
  EXPECT_GT(at.size(), 40u * 9 * 2048 * 150 / 1'193'182);
}

TEST(RenderedAudio, RestsAndTonesAboveHearingHoldTheirMeanExactly) {
  // 32,767 and 21,000 Hz have even divisors (mean 0), 20,223 and 23,000 Hz
  // odd ones (mean 1 / divisor).
  for (const uint32_t rate : kRates) {
    const Rendered r =
        RenderTones({{440, 2}, {32767, 5}, {21000, 5}, {20223, 5}, {23000, 5}, {440, 2}}, rate);
    const double limit = std::pow(10.0, -90 / 20.0);
    for (const size_t i : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, divisor " << r.divisors[i]);
      const size_t from = SampleOfTick(r.count_ticks[i], rate) + 2 * size_t{kHalf} + 2;
      const size_t to = SampleOfTick(ToneEnd(r, i), rate) - kHalf;
      ASSERT_GT(to, from + 1000);
      const auto mean =
          static_cast<float>(double{kVolume} * (r.divisors[i] % 2 ? 1.0 / r.divisors[i] : 0.0));
      float peak = 0;
      for (size_t n = from; n < to; ++n) {
        ASSERT_EQ(r.wav.samples[n], mean) << n;
        peak = std::max(peak, std::fabs(r.wav.samples[n]));
      }
      if (r.divisors[i] % 2 == 0) {
        EXPECT_LE(peak, limit);
      }
    }
  }
}

// The fundamental of the square with the timer's unequal halves: the high
// half has ceil(N/2) of the N clocks.
double IdealFundamentalDbfs(uint16_t divisor) {
  const int high_clocks = (divisor + 1) / 2;  // the longer half of an odd divisor
  const double high = static_cast<double>(high_clocks) / divisor;
  return 20 * std::log10(4 * kVolume / std::numbers::pi * std::sin(std::numbers::pi * high));
}

// Where nothing may fold back: below 20 kHz at 44.1 kHz (see below), the
// whole band at the higher rates.
double CleanBandHz(uint32_t rate) {
  return rate == 44100 ? 20000 : rate / 2.0;
}

// Every rate is flat to 19 kHz within 0.1 dB and keeps 19.9 kHz within
// 0.5 dB, and nothing folds back into the audible band. At 44.1 kHz the
// low-pass reaches past half the rate: what lies between 22.05 and 24.1 kHz
// folds back above 20 kHz, so the floor is sought below 20 kHz there.
TEST(RenderedAudio, FlatToTwentyKilohertzWithSpuriousComponents150DecibelsDown) {
  // 37 Hz (divisor 32,248) to 19,886 Hz (divisor 60).
  const int16_t frequencies[] = {37,   119,   298,   440,   1000,  2381,  5997,
                                 8000, 11931, 15000, 16571, 18000, 18939, 19886};
  for (const uint32_t rate : kRates) {
    const size_t n = rate > 48000 ? 1 << 17 : 1 << 16;
    for (const int16_t frequency : frequencies) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, tone " << frequency);
      const Rendered r = RenderTones({{frequency, 48}}, rate);
      const uint16_t divisor = r.divisors[0];
      const size_t from = SampleOfTick(r.count_ticks[0], rate) + 4000;
      ASSERT_LT(from + n, SampleOfTick(r.end_tick, rate));
      const double f0 = 1'193'182.0 / divisor;
      const auto floor = MeasureAliasFloor(&r.wav.samples[from], n, rate, f0, CleanBandHz(rate));
      EXPECT_GE(floor.spur_dbc, 150) << "at " << floor.spur_hz << " Hz";
      const double droop = floor.fundamental_dbfs - IdealFundamentalDbfs(divisor);
      EXPECT_NEAR(droop, 0, f0 < 19000 ? 0.1 : 0.5);
    }
  }
}

// 16-bit output: plainly rounded, the rounding error follows the tone and
// shows as spurs; with dither it is a steady noise far below them. The
// measurement is long (2^20 samples) so that the noise spreads thin enough
// in each bin for a spur of -120 dBc to stand out.
TEST(RenderedAudio, DitheredSixteenBitsHaveNoSpurAboveMinus120Decibels) {
  const int16_t frequencies[] = {37, 440, 2381, 8000, 11931, 16571, 19886};
  const size_t n = 1 << 20;
  for (const uint32_t rate : kRates) {
    double worst_rounded = 1000;
    for (const int16_t frequency : frequencies) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, tone " << frequency);
      for (const auto kind : {test::WavKind::kDithered16, test::WavKind::kRounded16}) {
        const Rendered r = RenderTones({{frequency, 440}}, rate, 10, kind);
        const size_t from = SampleOfTick(r.count_ticks[0], rate) + 4000;
        ASSERT_LT(from + n, SampleOfTick(r.end_tick, rate));
        const auto floor = MeasureAliasFloor(&r.wav.samples[from], n, rate,
                                             1'193'182.0 / r.divisors[0], CleanBandHz(rate));
        if (kind == test::WavKind::kDithered16) {
          EXPECT_GE(floor.spur_dbc, 120) << "at " << floor.spur_hz << " Hz";
        } else {
          worst_rounded = std::min(worst_rounded, floor.spur_dbc);
        }
      }
    }
    // The measurement does see the spurs of plain rounding.
    EXPECT_LT(worst_rounded, 120) << rate;
  }
}

TEST(RenderedAudio, SixteenBitsAreTheFloatSamplesRoundedOrDithered) {
  const std::vector<PlayedTone> tones = {{440, 5}, {8000, 5}, {32767, 3}};
  const auto exact = RenderTones(tones, 48000).wav.samples;
  const auto rounded = RenderTones(tones, 48000, 10, test::WavKind::kRounded16).wav.samples;
  const auto dithered = RenderTones(tones, 48000, 10, test::WavKind::kDithered16).wav.samples;
  ASSERT_EQ(rounded.size(), exact.size());
  ASSERT_EQ(dithered.size(), exact.size());
  size_t differ = 0;
  for (size_t n = 0; n < exact.size(); ++n) {
    const float v = exact[n] * 32767.0f;  // as the writer scales
    ASSERT_EQ(rounded[n] * 32768, std::nearbyint(v)) << n;
    ASSERT_LE(std::fabs(dithered[n] * 32768 - v), 1.5) << n;
    if (dithered[n] != rounded[n]) ++differ;
  }
  EXPECT_GT(differ, exact.size() / 10);
}

TEST(RenderedAudio, DitheredRestsAreExactZeroAndRerunsEqual) {
  const std::vector<PlayedTone> tones = {{440, 2}, {32767, 5}, {1000, 2}};
  const Rendered r = RenderTones(tones, 48000, 10, test::WavKind::kDithered16);
  const size_t from = SampleOfTick(r.count_ticks[1], 48000) + 2 * size_t{kHalf} + 60;
  const size_t to = SampleOfTick(r.count_ticks[2], 48000) - kHalf;
  ASSERT_GT(to, from + 1000);
  for (size_t n = from; n < to; ++n) ASSERT_EQ(r.wav.samples[n], 0.0f) << n;
  // The tail after the speaker is off too.
  for (size_t n = SampleOfTick(r.end_tick, 48000) + kHalf + 1; n < r.wav.samples.size(); ++n)
    ASSERT_EQ(r.wav.samples[n], 0.0f) << n;
  EXPECT_EQ(RenderTones(tones, 48000, 10, test::WavKind::kDithered16).wav.samples, r.wav.samples);
}

}  // namespace
}  // namespace lum
