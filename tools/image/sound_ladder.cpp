#include "image/sound_ladder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "image/dither.h"

namespace lum::image {
namespace {

// The default 256 colours: 16 standard ones, a grey ramp from black to
// white, then nine rings of 24 hues (three saturations at each of three
// brightnesses, the brightest first), each ring going round the hues one
// number at a time. Every tile's first step is from colour 0, and the walk
// counts it as long as the colour's number: the darker rings (104-247)
// would make the notes several seconds long, so only the three brightest
// are used, and dark tones come from the standard colours 1-8 mixed with
// silence.
constexpr int kGreyRampFirst = 16;
constexpr int kRingsFirst = 32;
constexpr int kRingLength = 24;
constexpr int kBrightRings = 3;
constexpr int kDarkStandardColours = 8;

// A pattern over a larger step of numbers (out of silence into the grey
// ramp, round a ring's end) would make every tile it covers a long note:
// there the surroundings decide, and a dark area is silent or grey as a
// whole.
constexpr int kLargestPatternStep = 8;

bool Same(const Rgb& x, const Rgb& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b;
}

bool Has(const std::vector<uint8_t>& colours, int c) {
  return std::find(colours.begin(), colours.end(), c) != colours.end();
}

std::vector<ColourChain> ChainsOf256(const std::vector<uint8_t>& loadable,
                                     const std::vector<Rgb>& palette) {
  // Silence, then the ramp's greys; its first grey is black again and
  // would be a silence that does not count as one.
  ColourChain greys;
  greys.colours.push_back(0);
  for (int c = kGreyRampFirst; c < kRingsFirst; ++c) {
    if (Has(loadable, c) && !Same(palette.at(c), palette.at(0))) {
      greys.colours.push_back(static_cast<uint8_t>(c));
    }
  }
  std::vector<ColourChain> chains = {greys};
  for (int ring = 0; ring < kBrightRings; ++ring) {
    ColourChain hues;
    for (int i = 0; i < kRingLength; ++i) {
      const int c = kRingsFirst + ring * kRingLength + i;
      if (Has(loadable, c)) hues.colours.push_back(static_cast<uint8_t>(c));
    }
    hues.closed = hues.colours.size() == kRingLength;
    if (!hues.colours.empty()) chains.push_back(hues);
  }
  // The dark standard colours against silence: dark tones at small
  // numbers, and silent pixels in them.
  for (int c = 1; c <= kDarkStandardColours; ++c) {
    if (Has(loadable, c)) chains.push_back(ColourChain{{0, static_cast<uint8_t>(c)}, false});
  }
  return chains;
}

// Every colour shown once (by its lowest number), from dark to light.
ColourChain ByLightness(const std::vector<uint8_t>& loadable, const std::vector<Rgb>& palette) {
  ColourChain chain;
  for (const uint8_t c : loadable) {
    const bool shown_before = std::any_of(chain.colours.begin(), chain.colours.end(),
                                          [&](uint8_t d) { return Same(palette[c], palette[d]); });
    if (!shown_before) chain.colours.push_back(c);
  }
  std::stable_sort(chain.colours.begin(), chain.colours.end(), [&](uint8_t x, uint8_t y) {
    return ToLab(ToLinear(palette[x])).l < ToLab(ToLinear(palette[y])).l;
  });
  return chain;
}

float Dot(const Linear& x, const Linear& y) {
  return x.r * y.r + x.g * y.g + x.b * y.b;
}

struct Segment {
  uint8_t low = 0, high = 0;  // colour numbers at the two ends
  Linear from, to;
  // The share of `high` whose mean with `low` comes closest to the colour,
  // in linear light, so that the pattern keeps the area's light.
  float Share(const Linear& goal) const {
    const Linear span{to.r - from.r, to.g - from.g, to.b - from.b};
    const Linear rel{goal.r - from.r, goal.g - from.g, goal.b - from.b};
    const float length = Dot(span, span);
    return length > 0 ? std::clamp(Dot(rel, span) / length, 0.0f, 1.0f) : 0.0f;
  }
  int Step() const { return std::abs(high - low); }
  Linear Mean(float share) const {
    return Linear{from.r + share * (to.r - from.r), from.g + share * (to.g - from.g),
                  from.b + share * (to.b - from.b)};
  }
};

std::vector<Segment> SegmentsOf(const std::vector<ColourChain>& chains,
                                const std::vector<Rgb>& palette) {
  std::vector<Segment> segments;
  const auto add = [&](uint8_t a, uint8_t b) {
    segments.push_back(Segment{a, b, ToLinear(palette.at(a)), ToLinear(palette.at(b))});
  };
  for (const ColourChain& chain : chains) {
    const auto& c = chain.colours;
    if (c.size() == 1) add(c[0], c[0]);
    for (size_t i = 0; i + 1 < c.size(); ++i) add(c[i], c[i + 1]);
    if (chain.closed && c.size() > 2) add(c.back(), c.front());
  }
  return segments;
}

// The segment whose mean comes closest to the colour, as it looks.
size_t Nearest(const Linear& goal, const std::vector<Segment>& segments) {
  const Lab goal_lab = ToLab(goal);
  size_t best = 0;
  float best_distance = -1;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    const float d = DistanceSquared(ToLab(s.Mean(s.Share(goal))), goal_lab);
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

// The picture's colours averaged over a few pixels: a pixel's segment is
// chosen by its surroundings, so that texture does not hop between chains
// (whose numbers may lie far apart) and only the pattern within one
// segment carries it.
LinearImage Surroundings(const LinearImage& picture) {
  constexpr int kReach = 2;
  LinearImage out = picture;
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      Linear sum;
      int n = 0;
      for (int v = std::max(0, y - kReach); v <= std::min(picture.height_px - 1, y + kReach); ++v) {
        for (int u = std::max(0, x - kReach); u <= std::min(picture.width_px - 1, x + kReach);
             ++u) {
          const Linear& c = picture.at(u, v);
          sum.r += c.r, sum.g += c.g, sum.b += c.b;
          ++n;
        }
      }
      const auto count = static_cast<float>(n);
      out.at(x, y) = Linear{sum.r / count, sum.g / count, sum.b / count};
    }
  }
  return out;
}

// Interleaved gradient noise, 0..1: no two neighbours alike and no
// repeating tile, so that tiles of one flat tone still differ a little in
// how many silent pixels they hold.
float Threshold(int x, int y) {
  const float along = 0.06711056f * static_cast<float>(x) + 0.00583715f * static_cast<float>(y);
  const float v = 52.9829189f * (along - std::floor(along));
  return v - std::floor(v);
}

}  // namespace

std::vector<ColourChain> SoundChains(int colour_count, const std::vector<uint8_t>& loadable,
                                     const std::vector<Rgb>& palette) {
  if (colour_count == 256) return ChainsOf256(loadable, palette);
  // So few colours lie close in number anyway; each is also paired with
  // silence, so that the share of silent pixels, and with it the pitch,
  // follows the light all the way up.
  const ColourChain chain = ByLightness(loadable, palette);
  std::vector<ColourChain> chains = {chain};
  if (!Has(loadable, 0)) return chains;
  for (size_t i = 1; i < chain.colours.size(); ++i) {
    chains.push_back(ColourChain{{0, chain.colours[i]}, false});
  }
  return chains;
}

std::vector<uint8_t> LadderDither(const LinearImage& picture,
                                  const std::vector<ColourChain>& chains,
                                  const std::vector<Rgb>& palette) {
  const std::vector<Segment> segments = SegmentsOf(chains, palette);
  const LinearImage around = Surroundings(picture);
  std::unordered_map<uint32_t, size_t> cache;
  std::vector<uint8_t> out(picture.pixels.size());
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      const uint32_t key = ColourKey(around.at(x, y));
      auto it = cache.find(key);
      if (it == cache.end()) it = cache.emplace(key, Nearest(KeyColour(key), segments)).first;
      const Segment& s = segments[it->second];
      const bool high = s.Step() > kLargestPatternStep
                            ? s.Share(around.at(x, y)) > 0.5f
                            : s.Share(picture.at(x, y)) > Threshold(x, y);
      out[static_cast<size_t>(y) * picture.width_px + x] = high ? s.high : s.low;
    }
  }
  return out;
}

}  // namespace lum::image
