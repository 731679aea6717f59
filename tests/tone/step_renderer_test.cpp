// The band-limited renderer on its own: steps drawn once into the samples
// to come must give the same samples whenever a step comes and wherever it
// lies in its sample (and however the output is cut:
// tone/block_size_test.cpp).
#include "runtime/tone/step_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "runtime/tone/band_limited_step.h"
#include "tone/sample_renders.h"

namespace lum {
namespace {

using test::RandomSteps;
using test::RenderSteps;
using test::Step;

constexpr uint32_t kRate = test::kStepRate;
constexpr int kHalf = BandLimitedStep::kHalfWidth;
// Clock 596,591 is sample 24,000 exactly at 48 kHz.
constexpr uint64_t kWholeSampleClock = 596'591;

TEST(StepRenderer, StepsGivenAsTheSamplesGoGiveTheSameSamples) {
  // As the synthesis does it: the steps a block needs, just before it.
  const auto steps = RandomSteps(2000);
  const size_t frames = steps.back().clock * kRate / 1'193'182 + 2 * size_t{kHalf} + 10;
  const auto ahead = RenderSteps(steps, frames, 256);
  StepRenderer r(kRate);
  std::vector<float> out(frames);
  size_t next_step = 0;
  for (size_t done = 0; done < frames; done += 256) {
    const int n = static_cast<int>(std::min<size_t>(256, frames - done));
    const uint64_t needed = r.ClockNeededFor(done + n - 1);
    while (next_step < steps.size() && steps[next_step].clock < needed) {
      r.AddStep(steps[next_step].clock, steps[next_step].level);
      ++next_step;
    }
    r.Render(&out[done], n, 0.5f);
  }
  EXPECT_EQ(out, ahead);
}

TEST(StepRenderer, AStepIsExactOutsideItsWindowAndCentredOnItsClock) {
  for (const uint64_t offset : {0, 1, 7, 12, 24}) {  // 0 to about 1 sample after
    SCOPED_TRACE(offset);
    const uint64_t clock = kWholeSampleClock + offset;
    const double at = static_cast<double>(clock) * kRate / 1'193'182;
    const auto e = static_cast<size_t>(at);
    const auto y =
        RenderSteps({{clock, 1.0}, {clock + 10 * kWholeSampleClock / 100, 0.0}}, 30000, 4096);
    for (size_t n = 0; n < e - kHalf + 1; ++n) ASSERT_EQ(y[n], 0.0f) << n;
    for (size_t n = e + kHalf + 1; n < e + 2000; ++n) ASSERT_EQ(y[n], 0.5f) << n;
    // Back to 0: exactly silent after the second window.
    const size_t back = static_cast<size_t>(at + 2400) + kHalf + 1;
    for (size_t n = back; n < y.size(); ++n) ASSERT_EQ(y[n], 0.0f) << n;
    // The first differences are centred on the edge's exact time.
    double moment = 0, total = 0;
    for (size_t n = e - kHalf; n <= e + kHalf + 1; ++n) {
      const double d = double{y[n]} - y[n - 1];
      moment += (static_cast<double>(n) - 0.5 - at) * d;
      total += d;
    }
    EXPECT_NEAR(total, 0.5, 1e-7);
    EXPECT_NEAR(moment / total, 0.0, 1e-5);
  }
}

// The low-pass's integral from a to b (Simpson's rule, 128 intervals).
double Integral(double a, double b) {
  const int n = 128;
  const double h = (b - a) / n;
  const BandLimitedStep& step = BandLimitedStep::Get(kRate);
  double sum = step.Impulse(a) + step.Impulse(b);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * step.Impulse(a + i * h);
  return sum * h / 3;
}

TEST(StepRenderer, EverySampleOfAStepIsTheBandLimitedStepThere) {
  // Around the edge the level and the table share the step; both sides of
  // the ramp's corners and an edge on a whole sample.
  const double total = [] {
    double sum = 0;
    for (int k = -kHalf; k < kHalf; ++k) sum += Integral(k, k + 1);
    return sum;
  }();
  for (const uint64_t offset : {0, 3, 6, 12, 13, 19, 24}) {  // 0 to about 1 sample after
    SCOPED_TRACE(offset);
    const uint64_t clock = kWholeSampleClock + offset;
    const double at = static_cast<double>(clock) * kRate / 1'193'182;
    const auto y = RenderSteps({{clock, 1.0}}, 24200, 4096);
    double step = 0, x = -kHalf;  // the step at x, scaled to end at 1 as the table's
    for (size_t n = 24000 - kHalf + 1; n <= 24000 + kHalf; ++n) {
      const double next = static_cast<double>(n) - at;
      step += Integral(x, next);
      x = next;
      ASSERT_NEAR(y[n], 0.5 * step / total, 2e-7) << n;
    }
  }
}

TEST(StepRenderer, AStepOnAWholeSampleIsHalfwayThereAndSymmetric) {
  const auto y = RenderSteps({{kWholeSampleClock, 1.0}}, 26000, 4096);
  const size_t e = 24000;
  EXPECT_NEAR(y[e], 0.25f, 1e-7);
  for (int k = 1; k <= kHalf + 3; ++k) EXPECT_NEAR(y[e + k] + y[e - k], 0.5f, 1e-7) << k;
}

TEST(StepRenderer, AStepLateForPartOfItsWindowDrawsTheRest) {
  const std::vector<Step> steps = {{kWholeSampleClock, -1.0}};
  const auto known = RenderSteps(steps, 26000, 26000);
  StepRenderer r(kRate);
  std::vector<float> late(26000);
  r.Render(late.data(), 24000 - 5, 0.5f);  // the step's window has begun
  r.AddStep(steps[0].clock, steps[0].level);
  r.Render(&late[24000 - 5], 26000 - (24000 - 5), 0.5f);
  for (size_t n = 24000 - 5; n < late.size(); ++n) ASSERT_EQ(late[n], known[n]) << n;
  EXPECT_EQ(late.back(), -0.5f);
}

TEST(StepRenderer, StepsAtTheVeryStartAreCutCleanly) {
  const auto y = RenderSteps({{0, 1.0}, {1, -1.0}, {30, 1.0}}, 200, 17);
  for (size_t n = kHalf + 2; n < y.size(); ++n) ASSERT_EQ(y[n], 0.5f) << n;
}

}  // namespace
}  // namespace lum
