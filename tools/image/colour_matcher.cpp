/*
 * Converts the allowed colours to Lab once, then finds the nearest by a linear scan.
 */
#include "image/colour_matcher.h"

#include <algorithm>
#include <limits>

namespace lum::image {

ColourMatcher::ColourMatcher(const std::vector<uint8_t>& colours, const std::vector<Rgb>& palette) {
  for (uint8_t colour : colours) {
    // at() throws std::out_of_range for a colour number outside the palette.
    const Linear linear = ToLinear(palette.at(colour));
    entries_.push_back(PaletteEntry{colour, linear, ToLab(linear)});
  }
}

size_t ColourMatcher::Nearest(Linear c) const {
  c = Linear{std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
  const Lab lab = ToLab(c);
  size_t best = 0;
  float best_distance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const float d = DistanceSquared(lab, entries_[i].lab);
    // Strictly less, so of equally close entries the earliest wins; with no entries the result is
    // 0, which indexes nothing.
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace lum::image
