/*
 * Checks the conversion of float samples to 16 bits, both plain and dithered. ToPcm16 is compared
 * with chosen cases and with Reference, which works on one sample at a time. Dithered sends a
 * stream through a single DitheredPcm16 in blocks of a given size, so that the tests can look at
 * silence, block splits and the statistics of the error.
 */
#include "runtime/tone/pcm16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace lum {
namespace {

int16_t Reference(float v) {
  const float scaled = std::nearbyint(v * 32767.0f);
  // Clipping follows rounding. The negated comparison also sends a NaN to 32767, which keeps it
  // from the cast below.
  if (!(scaled <= 32767.0f)) return 32767;
  if (scaled < -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);
}

TEST(Pcm16, FullScaleAndBeyondAreClipped) {
  // Ties go to the even step, so 1.5 and 2.5 steps both give 2. -1.0 gives -32767, and -32768
  // takes an input beyond full scale.
  const struct {
    float in;
    int16_t out;
  } cases[] = {{0.0f, 0},         {-0.0f, 0},        {1.0f, 32767},     {-1.0f, -32767},
               {1.5f, 32767},     {-1.5f, -32768},   {1e30f, 32767},    {-1e30f, -32768},
               {0.5f / 32767, 0}, {1.5f / 32767, 2}, {2.5f / 32767, 2}, {-0.5f / 32767, 0},
               {0.25f, 8192},     {-0.25f, -8192}};
  for (const auto& c : cases) {
    // Starts at 1 so that a conversion that writes nothing fails the cases that expect 0.
    int16_t out = 1;
    ToPcm16(&c.in, 1, &out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(Pcm16, RoundsAsNearbyint) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-1.01f, 1.01f);
  std::vector<float> in(100000);
  for (auto& v : in) v = value(random);
  // Every tie of the 16-bit steps too.
  for (int k = -65536; k <= 65536; ++k) in.push_back(static_cast<float>(k) * 0.5f / 32767.0f);
  std::vector<int16_t> out(in.size());
  ToPcm16(in.data(), in.size(), out.data());
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], Reference(in[i])) << in[i];
}

// Block splits of one stream of samples.
std::vector<int16_t> Dithered(const std::vector<float>& in, size_t block) {
  DitheredPcm16 pcm;
  std::vector<int16_t> out(in.size());
  for (size_t i = 0; i < in.size(); i += block) {
    pcm.Convert(&in[i], std::min(block, in.size() - i), &out[i]);
  }
  return out;
}

TEST(Pcm16, DitherKeepsZeroAndDependsOnTheSampleAlone) {
  std::vector<float> in(20000, 0.0f);
  for (size_t i = 5000; i < 15000; ++i) in[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
  const auto whole = Dithered(in, in.size());
  for (size_t i = 0; i < 5000; ++i) ASSERT_EQ(whole[i], 0) << i;
  // Silence right after the sine must be 0 from its first sample, so no dither may linger from the
  // signal.
  for (size_t i = 15000; i < in.size(); ++i) ASSERT_EQ(whole[i], 0) << i;
  // Blocks of 1 and 7 must give the same samples as one call, so the dither has to run on across
  // calls.
  for (const size_t block : {1, 7, 4096}) EXPECT_EQ(Dithered(in, block), whole) << block;
}

TEST(Pcm16, DitherIsTriangularAndLeavesTheMeanWhereTheSignalIs) {
  // Held values between the 16-bit steps: with TPDF dither the output's
  // mean is the value itself and the error's power a quarter step², for
  // every value alike; plain rounding would give the nearest step always.
  for (const float steps : {0.3f, 10.5f, -7.25f, 1000.9f}) {
    SCOPED_TRACE(steps);
    const std::vector<float> in(200000, steps / 32767.0f);
    const auto out = Dithered(in, 4096);
    double mean = 0, power = 0;
    int lo = 1 << 20, hi = -(1 << 20);
    for (const int16_t v : out) {
      // Measured from in[0], not from steps, because the division has already rounded the value to
      // a float.
      const double e = v - double{in[0]} * 32767.0;
      mean += e;
      power += e * e;
      lo = std::min<int>(lo, v);
      hi = std::max<int>(hi, v);
    }
    mean /= static_cast<double>(out.size());
    power /= static_cast<double>(out.size());
    EXPECT_NEAR(mean, 0, 0.01);
    // The triangular dither adds 1/6 and the rounding 1/12, together 1/4.
    EXPECT_NEAR(power, 0.25, 0.01);
    // The dither reaches one step either way: 0.3 lands between -0.7 and 1.3 and rounds to -1, 0
    // or 1, a spread of 2.
    EXPECT_LE(hi - lo, 3);
  }
}

}  // namespace
}  // namespace lum
