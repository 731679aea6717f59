#include <gtest/gtest.h>

#include <cmath>

#include "runtime/tone/tone_arithmetic.h"
#include "runtime/tone/tone_measurement.h"
#include "tone/rendered_tones.h"

namespace lum {
namespace {

using test::ExpectedSteps;
using test::kVolume;
using test::PlayedTone;
using test::Rendered;
using test::RenderTones;
using test::SampleAt;

// The exact position of a lone band-limited step: the centroid of the
// first differences over its whole support (exact for a band-limited step).
double MeasureEdge(const std::vector<float>& y, double expected) {
  const long lo = std::lround(expected) - 34, hi = std::lround(expected) + 35;
  double moment = 0, total = 0;
  for (long n = lo; n <= hi; ++n) {
    const double d = double{y[n]} - y[n - 1];
    moment += (n - 0.5) * d;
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
      at.push_back(n - 1 + (mean - y[n - 1]) / (y[n] - y[n - 1]));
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
  const int16_t frequencies[] = {37, 110, 440, 1000, 2999, 8000, 15000};
  for (const uint32_t rate : {48000u, 44100u}) {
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
      const double measured = rate * (at.size() - 1) / (at.back() - at.front());
      EXPECT_NEAR(1200 * std::log2(measured / exact), 0, 0.1);
    }
  }
}

TEST(RenderedAudio, EdgesLandAtTheirExactTimesWithoutDrift) {
  // Low tones (edges far apart) of every length, then the same again many
  // times, so that the last ones start where the sum of all ticks says.
  std::vector<PlayedTone> tones;
  const PlayedTone pattern[] = {{37, 1},      {50, 0.5f},   {73, 2}, {100, 0.25f},
                                {151, 1.25f}, {211, 0.05f}, {299, 3}};
  for (int round = 0; round < 30; ++round) {
    for (const auto& t : pattern) tones.push_back(t);
  }
  const uint32_t rate = 48000;
  const Rendered r = RenderTones(tones, rate);
  const auto steps = ExpectedSteps(r);
  const double last_count = SampleAt(r.count_ticks.back() * 2048, rate);
  size_t measured = 0, in_last_tone = 0;
  double worst = 0;
  for (size_t i = 1; i + 1 < steps.size(); ++i) {
    const double at = SampleAt(steps[i].clock, rate);
    // A lone edge: its neighbours, and every tone boundary, outside its support.
    if (SampleAt(steps[i + 1].clock, rate) - at < 70 ||
        at - SampleAt(steps[i - 1].clock, rate) < 70)
      continue;
    worst = std::max(worst, std::fabs(MeasureEdge(r.wav.samples, at) - at));
    ++measured;
    if (at > last_count) ++in_last_tone;
  }
  EXPECT_GT(measured, 3000u);
  EXPECT_GT(in_last_tone, 20u);
  EXPECT_LT(worst, 0.05);
  // The last tone starts where the sum of all the ticks before it says.
  uint64_t ticks = 0;
  for (size_t i = 0; i + 1 < tones.size(); ++i) {
    ticks += RecordTicks(ClassifyDuration(tones[i].duration).units22);
  }
  EXPECT_EQ(r.count_ticks.back(), 1 + ticks);
  EXPECT_GT(last_count, 48000.0 * 10);
}

TEST(RenderedAudio, ConsecutiveTonesFollowWithoutGap) {
  std::vector<PlayedTone> tones;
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

TEST(RenderedAudio, RestsAndTonesAboveHearingAreSilence) {
  const uint32_t rate = 48000;
  const Rendered r = RenderTones({{440, 2}, {32767, 5}, {21000, 5}, {440, 2}}, rate);
  const double limit = std::pow(10.0, -90 / 20.0);
  for (const size_t i : {1u, 2u}) {
    SCOPED_TRACE(r.divisors[i]);
    // From after the 440 Hz half-period in which the count was written.
    const size_t from = SampleOfTick(r.count_ticks[i], rate) + 60 + 40;
    const size_t to = SampleOfTick(ToneEnd(r, i), rate) - 40;
    ASSERT_GT(to, from + 1000);
    float peak = 0;
    for (size_t n = from; n < to; ++n) peak = std::max(peak, std::fabs(r.wav.samples[n]));
    EXPECT_LE(peak, limit);
  }
}

TEST(RenderedAudio, SpuriousComponentsStayNinetyDecibelsDown) {
  const uint32_t rate = 48000;
  const size_t n = 1 << 16;
  // 37 Hz (divisor 32,248) to 16,571 Hz (divisor 72).
  for (const int16_t frequency : {37, 119, 298, 440, 1000, 2381, 5997, 8000, 11931, 15000, 16571}) {
    SCOPED_TRACE(frequency);
    const Rendered r = RenderTones({{frequency, 48}}, rate);
    const uint16_t divisor = r.divisors[0];
    const size_t from = SampleOfTick(r.count_ticks[0], rate) + 4000;
    ASSERT_LT(from + n, SampleOfTick(r.end_tick, rate));
    const auto floor = MeasureAliasFloor(&r.wav.samples[from], n, rate, 1'193'182.0 / divisor);
    EXPECT_GE(floor.spur_dbc, 90) << "at " << floor.spur_hz << " Hz";
    EXPECT_GT(floor.fundamental_dbfs, -12);
  }
}

}  // namespace
}  // namespace lum
