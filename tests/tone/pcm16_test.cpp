#include "runtime/tone/pcm16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace lum {
namespace {

int16_t Reference(float v) {
  const float scaled = std::nearbyint(v * 32767.0f);
  if (!(scaled <= 32767.0f)) return 32767;
  if (scaled < -32768.0f) return -32768;
  return static_cast<int16_t>(scaled);
}

TEST(Pcm16, FullScaleAndBeyondAreClipped) {
  const struct {
    float in;
    int16_t out;
  } cases[] = {{0.0f, 0},         {-0.0f, 0},        {1.0f, 32767},     {-1.0f, -32767},
               {1.5f, 32767},     {-1.5f, -32768},   {1e30f, 32767},    {-1e30f, -32768},
               {0.5f / 32767, 0}, {1.5f / 32767, 2}, {2.5f / 32767, 2}, {-0.5f / 32767, 0},
               {0.25f, 8192},     {-0.25f, -8192}};
  for (const auto& c : cases) {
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
  for (int k = -65536; k <= 65536; ++k) in.push_back(k * 0.5f / 32767.0f);
  std::vector<int16_t> out(in.size());
  ToPcm16(in.data(), in.size(), out.data());
  for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], Reference(in[i])) << in[i];
}

}  // namespace
}  // namespace lum
