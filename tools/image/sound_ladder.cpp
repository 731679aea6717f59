#include "image/sound_ladder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

#include "host/machine_time.h"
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
constexpr int kStandardColours = 16;

// A pattern over a larger step of numbers (out of silence into the grey
// ramp, round a ring's end) would make every tile it covers a long note:
// there the surroundings decide, and a dark area is silent or grey as a
// whole.
constexpr int kLargestPatternStep = 8;

// The range in which the diffusion's price of a number step is sought.
constexpr float kLowestPrice = 1e-4f;
constexpr float kHighestPrice = 0.1f;
constexpr int kPriceSearchSteps = 7;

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

// Pictures darker than a mean grey of kDarkGrey are lifted and spread:
// in few colours their light would make few pitches, the lit pixels of
// their tiles being few and alike in number.
constexpr float kDarkGrey = 64.0f / 255;
constexpr float kMostLift = 0.3f;    // gamma 0.7 on linear light for black
constexpr float kMostSpread = 4.0f;  // of a tile's share of lit pixels

// A dark picture's light lifted (a gamma below 1 on linear light), so that
// it spreads over more counts of lit pixels.
LinearImage Lifted(const LinearImage& picture, float darkness) {
  LinearImage out = picture;
  if (darkness <= 0) return out;
  const float gamma = 1 - kMostLift * darkness;
  const auto lift = [&](float v) { return std::pow(std::max(v, 0.0f), gamma); };
  for (Linear& c : out.pixels) c = Linear{lift(c.r), lift(c.g), lift(c.b)};
  return out;
}

// The render's tiles, and the tone service's duration unit of 33 ticks.
constexpr int kTileWidth = 8;
constexpr int kTileHeight = 5;
constexpr double kUnitSeconds =
    static_cast<double>(33 * lum::kClocksPerTick) / static_cast<double>(lum::kInputHz);

// 0, 1 or 2 for a tile (counted from the bottom left), so that neighbouring
// tiles seldom agree.
int TileHash(int tile_x, int tile_y) {
  uint32_t h =
      static_cast<uint32_t>(tile_x) * 73856093u ^ static_cast<uint32_t>(tile_y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % 3);
}

// A share of lit pixels made larger or smaller by tile, most in the darkest
// tones (where a change by a share of the light shows least), so that
// neighbouring tiles of one tone hold different counts and with them
// different pitches.
float Spread(float share, float spread, int x, int from_bottom) {
  const float by_tile = static_cast<float>(TileHash(x / kTileWidth, from_bottom / kTileHeight) - 1);
  return share * (1 + spread * (1 - share) * (1 - share) * by_tile);
}

// The walk that the render's answers give (row by row from the bottom left,
// tiles of 8 x 5, pitch from the count of pixels that are not silent, note
// length from the steps between numbers along the tile's serpentine path),
// timed as the program times it.
double WalkMinutes(const std::vector<uint8_t>& colours, int width, int height) {
  double units = 0;
  for (int top = height - kTileHeight; top >= 0; top -= kTileHeight) {
    for (int left = 0; left + kTileWidth <= width; left += kTileWidth) {
      int previous = 0, steps = 0, lit = 0;
      for (int i = 0; i < kTileWidth; ++i) {
        for (int j = 0; j < kTileHeight; ++j) {
          const int y = i % 2 == 0 ? top + kTileHeight - 1 - j : top + j;
          const int c = colours[static_cast<size_t>(y) * width + left + i];
          steps += std::abs(c - previous);
          lit += c != 0;
          previous = c;
        }
      }
      const double base = kTileWidth * kTileHeight / 8.0;
      units += lit > 0 ? steps / 4.0 : base + steps;
    }
    units += kTileWidth * kTileHeight / 8.0;  // the rest after a tile row
  }
  return units * kUnitSeconds / 60;
}

// How many of a tile's first pixels (from its bottom left corner upwards,
// where the walk starts it from silence) are silent: free steps for the
// walk, and a pitch that differs from its neighbour's even where the
// picture is bright.
int SilentStart(int tile_x, int tile_y) {
  return TileHash(tile_x, tile_y);
}

struct Candidate {
  int colour = 0;
  Linear linear;
  Lab lab;
};

// Floyd–Steinberg in linear light over the candidates, each choice
// also paying for the steps of number it makes to the pixels above and
// beside it within a tile and for its own number (a tile's first step is
// from silence), at `price` a number step in squared OKLab.
std::vector<uint8_t> DiffuseAtPrice(const LinearImage& picture,
                                    const std::vector<Candidate>& candidates, float price) {
  const int w = picture.width_px, h = picture.height_px;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  std::vector<Linear> current(w), next(w);
  // A pixel's own number stands for the tile's first step, out of silence;
  // a step to the pixel beside is on the walk's path only where a sweep
  // ends, in one row of the tile's five.
  const float own_price = price / 8, side_price = price / 8;
  // The candidates' numbers and colours, each in a row of its own.
  const size_t n = candidates.size();
  std::vector<float> number(n), lab_l(n), lab_a(n), lab_b(n), cost(n);
  for (size_t k = 0; k < n; ++k) {
    number[k] = static_cast<float>(candidates[k].colour);
    lab_l[k] = candidates[k].lab.l;
    lab_a[k] = candidates[k].lab.a;
    lab_b[k] = candidates[k].lab.b;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Linear& c = picture.at(x, y);
      current[x] = Linear{c.r + next[x].r, c.g + next[x].g, c.b + next[x].b};
    }
    std::fill(next.begin(), next.end(), Linear{});
    const bool leftwards = y % 2 == 1;
    const int step = leftwards ? -1 : 1;
    // Tiles counted from the bottom, as the walk counts them.
    const int from_bottom = h - 1 - y;
    const bool tile_top_row = from_bottom % kTileHeight == kTileHeight - 1;
    for (int i = 0; i < w; ++i) {
      const int x = leftwards ? w - 1 - i : i;
      const Linear wanted{std::clamp(current[x].r, -0.5f, 1.5f),
                          std::clamp(current[x].g, -0.5f, 1.5f),
                          std::clamp(current[x].b, -0.5f, 1.5f)};
      const bool silent =
          x % kTileWidth == 0 &&
          from_bottom % kTileHeight < SilentStart(x / kTileWidth, from_bottom / kTileHeight);
      const Candidate* got = &candidates.front();
      if (!silent) {
        const Lab goal = ToLab(wanted);
        // Neighbours on the walk's path only within a tile; the step out
        // of a silent start is paid for by the pixel's own number.
        const int up = y > 0 && !tile_top_row ? out[static_cast<size_t>(y - 1) * w + x] : -1;
        const int beside_x = x - step;
        const int beside = beside_x >= 0 && beside_x < w && beside_x / kTileWidth == x / kTileWidth
                               ? out[static_cast<size_t>(y) * w + beside_x]
                               : -1;
        // The costs first, in one pass that the compiler can vectorise.
        const auto up_number = static_cast<float>(up), beside_number = static_cast<float>(beside);
        const float up_price = up >= 0 ? price : 0, beside_price = beside >= 0 ? side_price : 0;
        for (size_t k = 0; k < n; ++k) {
          const float dl = goal.l - lab_l[k], da = goal.a - lab_a[k], db = goal.b - lab_b[k];
          cost[k] = dl * dl + da * da + db * db + own_price * number[k] +
                    up_price * std::abs(number[k] - up_number) +
                    beside_price * std::abs(number[k] - beside_number);
        }
        got = &candidates[static_cast<size_t>(std::min_element(cost.begin(), cost.end()) -
                                              cost.begin())];
      }
      out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(got->colour);
      const Linear error{wanted.r - got->linear.r, wanted.g - got->linear.g,
                         wanted.b - got->linear.b};
      const auto spread = [&](std::vector<Linear>& row, int at, float weight) {
        if (at < 0 || at >= w) return;
        row[at].r += error.r * weight;
        row[at].g += error.g * weight;
        row[at].b += error.b * weight;
      };
      spread(current, x + step, 7.0f / 16);
      spread(next, x - step, 3.0f / 16);
      spread(next, x, 5.0f / 16);
      spread(next, x + step, 1.0f / 16);
    }
  }
  return out;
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

std::vector<uint8_t> WalkDiffusion(const LinearImage& picture,
                                   const std::vector<ColourChain>& chains,
                                   const std::vector<Rgb>& palette, double minutes) {
  // The chains' colours and the standard ones (the bright ones too: at
  // such small numbers they cost the walk little).
  std::vector<uint8_t> colours(kStandardColours);
  std::iota(colours.begin(), colours.end(), uint8_t{0});
  for (const ColourChain& chain : chains) {
    colours.insert(colours.end(), chain.colours.begin(), chain.colours.end());
  }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  std::vector<Candidate> candidates;
  candidates.reserve(colours.size());
  for (const uint8_t c : colours) {
    const Linear linear = ToLinear(palette.at(c));
    candidates.push_back(Candidate{c, linear, ToLab(linear)});
  }
  // A picture that the walk's tiles do not cover whole is not timed.
  const auto fits = [&](const std::vector<uint8_t>& out) {
    return picture.width_px % kTileWidth != 0 || picture.height_px % kTileHeight != 0 ||
           WalkMinutes(out, picture.width_px, picture.height_px) <= minutes;
  };
  // The cheapest price of a step whose walk fits, found on a log scale.
  float low = kLowestPrice, high = kHighestPrice;
  std::vector<uint8_t> best = DiffuseAtPrice(picture, candidates, low);
  if (fits(best)) return best;
  best = DiffuseAtPrice(picture, candidates, high);
  if (!fits(best)) return best;  // the shortest walk there is
  for (int i = 0; i < kPriceSearchSteps; ++i) {
    const float middle = std::sqrt(low * high);
    std::vector<uint8_t> out = DiffuseAtPrice(picture, candidates, middle);
    if (fits(out)) {
      high = middle;
      best = std::move(out);
    } else {
      low = middle;
    }
  }
  return best;
}

std::vector<uint8_t> LadderDither(const LinearImage& picture,
                                  const std::vector<ColourChain>& chains,
                                  const std::vector<Rgb>& palette, float spread) {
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
      // Only the share of silence is spread: that is the count the pitch hears.
      const float share =
          s.low == 0 ? Spread(s.Share(picture.at(x, y)), spread, x, picture.height_px - 1 - y)
                     : s.Share(picture.at(x, y));
      const bool high = s.Step() > kLargestPatternStep ? s.Share(around.at(x, y)) > 0.5f
                                                       : share > Threshold(x, y);
      out[static_cast<size_t>(y) * picture.width_px + x] = high ? s.high : s.low;
    }
  }
  return out;
}

float Darkness(const LinearImage& picture) {
  if (picture.pixels.empty()) return 0;
  double sum = 0;
  for (const Linear& c : picture.pixels) {
    const Linear grey{0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b, 0, 0};
    sum += ToSrgb(grey).r;
  }
  const auto mean = static_cast<float>(sum / static_cast<double>(picture.pixels.size()) / 255);
  return std::clamp((kDarkGrey - mean) / kDarkGrey, 0.0f, 1.0f);
}

std::vector<uint8_t> SoundLadder(const LinearImage& picture, const std::vector<ColourChain>& chains,
                                 const std::vector<Rgb>& palette) {
  const float darkness = Darkness(picture);
  return LadderDither(Lifted(picture, darkness), chains, palette, kMostSpread * darkness);
}

}  // namespace lum::image
