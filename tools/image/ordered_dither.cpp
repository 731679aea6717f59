// Ordered dithering for any palette: for each colour a set of candidates
// whose mean (in linear light) is the colour, sorted by lightness; an 8 × 8
// threshold matrix picks one per pixel. Candidates are cached per colour;
// a large palette gets fewer of them, which its own colours make up for.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "image/dither.h"

namespace lum::image {
namespace {

using Candidates = std::vector<uint8_t>;  // indices into entries()

int CandidateCount(const ColourMatcher& matcher) {
  return matcher.entries().size() > 16 ? 16 : 64;
}

Candidates Plan(const Linear& goal, const ColourMatcher& matcher) {
  const auto& entries = matcher.entries();
  Candidates picks(CandidateCount(matcher));
  Linear error;
  for (size_t i = 0; i < picks.size(); ++i) {
    const Linear attempt{goal.r + error.r, goal.g + error.g, goal.b + error.b};
    const size_t pick = matcher.Nearest(attempt);
    picks[i] = static_cast<uint8_t>(pick);
    error.r += goal.r - entries[pick].linear.r;
    error.g += goal.g - entries[pick].linear.g;
    error.b += goal.b - entries[pick].linear.b;
  }
  std::sort(picks.begin(), picks.end(),
            [&](uint8_t a, uint8_t b) { return entries[a].lab.l < entries[b].lab.l; });
  return picks;
}

}  // namespace

// Threshold of (x, y) in 0..63: the 2 × 2 pattern of the lowest bits is the
// most significant, so neighbouring thresholds lie far apart.
int Bayer8(int x, int y) {
  int value = 0;
  for (int bit = 0; bit < 3; ++bit) {
    const int bx = (x >> bit) & 1, by = (y >> bit) & 1;
    value = value * 4 + ((bx ^ by) * 2 + by);
  }
  return value;
}

// Colours are told apart as 8-bit sRGB, so a palette colour plans to itself.
uint32_t ColourKey(const Linear& c) {
  const Rgb s = ToSrgb(c);
  return (uint32_t(s.r) << 16) | (uint32_t(s.g) << 8) | uint32_t(s.b);
}

Linear KeyColour(uint32_t key) {
  return ToLinear(Rgb{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
}

std::vector<uint8_t> OrderedDither(const LinearImage& picture, const ColourMatcher& matcher) {
  std::unordered_map<uint32_t, Candidates> cache;
  std::vector<uint8_t> out(picture.pixels.size());
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      const uint32_t key = ColourKey(picture.at(x, y));
      auto it = cache.find(key);
      if (it == cache.end()) it = cache.emplace(key, Plan(KeyColour(key), matcher)).first;
      const int slot = Bayer8(x & 7, y & 7) * static_cast<int>(it->second.size()) / 64;
      out[static_cast<size_t>(y) * picture.width_px + x] =
          matcher.entries()[it->second[slot]].colour;
    }
  }
  return out;
}

}  // namespace lum::image
