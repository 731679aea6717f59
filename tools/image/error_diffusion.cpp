// Floyd–Steinberg in linear light, so that the mean brightness of an area
// survives; rows alternate direction to avoid drifting patterns.
#include <algorithm>

#include "image/dither.h"

namespace lum::image {
namespace {

// The error carried on is bounded, but not cut at the colour range: cutting
// it there would lose light next to every dark or bright choice.
Linear Bound(Linear c) {
  return Linear{std::clamp(c.r, -0.5f, 1.5f), std::clamp(c.g, -0.5f, 1.5f),
                std::clamp(c.b, -0.5f, 1.5f)};
}

void Spread(std::vector<Linear>& row, int x, const Linear& error, float weight) {
  if (x < 0 || x >= static_cast<int>(row.size())) return;
  row[x].r += error.r * weight;
  row[x].g += error.g * weight;
  row[x].b += error.b * weight;
}

}  // namespace

std::vector<uint8_t> DiffuseErrors(const LinearImage& picture, const ColourMatcher& matcher) {
  const int w = picture.width_px, h = picture.height_px;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  std::vector<Linear> current(w), next(w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) current[x] = picture.at(x, y);
    for (int x = 0; x < w; ++x) {
      current[x].r += next[x].r;
      current[x].g += next[x].g;
      current[x].b += next[x].b;
    }
    std::fill(next.begin(), next.end(), Linear{});
    const bool leftwards = y % 2 == 1;
    const int step = leftwards ? -1 : 1;
    for (int i = 0; i < w; ++i) {
      const int x = leftwards ? w - 1 - i : i;
      const Linear wanted = Bound(current[x]);
      const PaletteEntry& got = matcher.entries()[matcher.Nearest(wanted)];
      out[static_cast<size_t>(y) * w + x] = got.colour;
      const Linear error{wanted.r - got.linear.r, wanted.g - got.linear.g, wanted.b - got.linear.b};
      Spread(current, x + step, error, 7.0f / 16);
      Spread(next, x - step, error, 3.0f / 16);
      Spread(next, x, error, 5.0f / 16);
      Spread(next, x + step, error, 1.0f / 16);
    }
  }
  return out;
}

}  // namespace lum::image
