/*
 * Stored sRGB bytes become linear light through a table, and linear light goes back to sRGB or on
 * to Lab by formula. Averages belong in the linear form, while distances are taken between Lab
 * values.
 */
#include "image/colour_space.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lum::image {
namespace {

float DecodeChannel(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Clamping comes first, so the rounded result fits a byte. Linear 0.5 encodes to about 0.735,
// which is stored as 188.
uint8_t EncodeChannel(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  const float s = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(s * 255.0f));
}

// A channel has only 256 possible inputs, so the costly power is worked out once for each, on the
// first call, and later pixels just look it up.
const std::array<float, 256>& DecodeTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = DecodeChannel(static_cast<float>(i) / 255.0f);
    return t;
  }();
  return table;
}

}  // namespace

Linear ToLinear(Rgb c) {
  const auto& t = DecodeTable();
  return Linear{t[c.r], t[c.g], t[c.b]};
}

Rgb ToSrgb(Linear c) {
  return Rgb{EncodeChannel(c.r), EncodeChannel(c.g), EncodeChannel(c.b)};
}

// Each row of the first matrix sums to about 1, so white gives l = m = s = 1 and comes out as
// lightness 1 with a and b near 0.
Lab ToLab(Linear c) {
  const float l = std::cbrt(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
  const float m = std::cbrt(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
  const float s = std::cbrt(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
  return Lab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
             1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
             0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The square root is left out because it would not change which of two distances is smaller.
float DistanceSquared(const Lab& x, const Lab& y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

LinearImage ToLinear(const RgbImage& image) {
  LinearImage out;
  out.width_px = image.width_px;
  out.height_px = image.height_px;
  out.pixels.reserve(image.pixels.size());
  for (const Rgb& c : image.pixels) out.pixels.push_back(ToLinear(c));
  return out;
}

}  // namespace lum::image
