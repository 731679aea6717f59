/*
 * Paints a night landscape of any given size by running passes from back to front over one shared
 * image, each overwriting what lies behind it. Sky, moon, mountains and town fill the part above
 * kHorizon; the lake comes last because it mirrors those finished rows. Everything that looks
 * random comes from Hash, so the same size gives the same picture.
 */
#include "picture/night_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lum::example {
namespace {

using image::RgbImage;

// The sixteen standard colours, which are the lowest colour numbers of the
// 256-colour palette: the walk hears colour numbers, and low ones keep the
// notes short.
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 0xAA}, kGreen{0, 0xAA, 0}, kRed{0xAA, 0, 0},
    kMagenta{0xAA, 0, 0xAA}, kLightGrey{0xAA, 0xAA, 0xAA}, kDarkGrey{0x55, 0x55, 0x55},
    kLightBlue{0x55, 0x55, 0xFF}, kYellow{0xFF, 0xFF, 0x55}, kWhite{0xFF, 0xFF, 0xFF};

// A repeatable hash of two integers to 0 .. 1.
double Hash(int a, int b) {
  // Unsigned arithmetic wraps by definition, so negative inputs and overflowing products still
  // give repeatable values.
  uint32_t h = static_cast<uint32_t>(a) * 0x9E3779B1u ^ static_cast<uint32_t>(b) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // The low 24 bits over 2^24 stay below 1, so int(Hash(..) * n) gives 0 to n - 1.
  return (h & 0xFFFFFF) / double(0x1000000);
}

// Smooth one-dimensional noise, 0 .. 1, for the ridges.
double Ridge(double u, int seed) {
  double sum = 0, weight = 0.5;
  for (int octave = 0; octave < 4; ++octave) {
    const double t = u * (4 << octave);
    const int i = static_cast<int>(std::floor(t));
    // The weight s has zero slope at both ends of a cell, so neighbouring cells join without a
    // kink.
    const double f = t - i, s = f * f * (3 - 2 * f);
    sum += weight * (Hash(i, seed + octave) * (1 - s) + Hash(i + 1, seed + octave) * s);
    weight /= 2;
  }
  // The four weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by it restores the
  // full range.
  return sum / 0.9375;
}

constexpr double kHorizon = 0.64;  // of the height, where the lake begins

void DrawSky(RgbImage& img) {
  for (int y = 0; y < img.height_px * kHorizon; ++y) {
    const double v = double(y) / (img.height_px * kHorizon);
    // Black above, bands of dusk near the horizon.
    const Rgb c = v < 0.5 ? kBlack : v < 0.8 ? kBlue : kMagenta;
    for (int x = 0; x < img.width_px; ++x) img.at(x, y) = c;
  }
  const int cell = std::max(4, img.width_px / 80);
  for (int cy = 0; cy * cell < img.height_px * 0.4; ++cy) {
    for (int cx = 0; cx * cell < img.width_px; ++cx) {
      // Keeps about one cell in six; the star is then shifted at random inside its cell, which
      // hides the grid.
      if (Hash(cx, cy) > 0.16) continue;
      const int x = cx * cell + int(Hash(cy, cx) * cell),
                y = cy * cell + int(Hash(cx + 7, cy) * cell);
      const int r = Hash(cx, cy + 99) > 0.8 ? cell / 3 : 0;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          if (x + dx >= 0 && x + dx < img.width_px && y + dy >= 0) img.at(x + dx, y + dy) = kWhite;
        }
      }
    }
  }
}

// Round on a 4:3 monitor, whatever the shape of the pixels.
void DrawMoon(RgbImage& img) {
  // At 320 x 200 this is 0.833; scaling x distances by it measures them in pixel heights.
  const double wide = 4.0 / 3.0 * img.height_px / img.width_px;  // of a pixel, to its height
  const double cx = img.width_px * 0.78, cy = img.height_px * 0.16, r = img.height_px * 0.085;
  for (int y = 0; y < img.height_px / 2; ++y) {
    for (int x = 0; x < img.width_px; ++x) {
      const double d = std::hypot((x - cx) * wide, y - cy);
      // A second circle of 0.85 r, shifted right and slightly up, is cut out to leave a crescent.
      // Skipped pixels keep the sky already drawn.
      const double shadow = std::hypot((x - cx) * wide - r * 0.55, y - cy + r * 0.15);
      if (d > r || shadow < r * 0.85) continue;
      const double crater = std::hypot((x - cx) * wide + r * 0.35, y - cy - r * 0.3);
      img.at(x, y) = crater < r * 0.18 ? kLightGrey : kYellow;
    }
  }
}

void DrawMountains(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  for (int x = 0; x < img.width_px; ++x) {
    const double u = double(x) / img.width_px;
    // At height 200 the far ridge rises 24 to 67 rows above the horizon and the near one 8 to 31,
    // drawn second to cover it.
    const int far_top = horizon - int(img.height_px * (0.12 + 0.22 * Ridge(u, 3)));
    const int near_top = horizon - int(img.height_px * (0.04 + 0.12 * Ridge(u + 0.37, 11)));
    for (int y = std::max(0, far_top); y < horizon; ++y) img.at(x, y) = kDarkGrey;
    for (int y = std::max(0, near_top); y < horizon; ++y) img.at(x, y) = kGreen;
  }
}

void DrawTown(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  const int unit = std::max(2, img.width_px / 160);
  int x = int(img.width_px * 0.08);
  for (int house = 0; x < img.width_px * 0.62; ++house) {
    const int w = unit * (6 + int(Hash(house, 1) * 8));
    const int h = unit * (6 + int(Hash(house, 2) * 22));
    const Rgb wall = Hash(house, 3) > 0.5 ? kLightBlue : kRed;
    for (int y = horizon - h; y < horizon; ++y) {
      for (int dx = 0; dx < w && x + dx < img.width_px; ++dx) {
        // Windows are counted up from the horizon, so floors line up between houses. With unit 2,
        // a window cell is 4 pixels wide and 6 high, its first column and lowest rows left as
        // wall.
        const int wx = dx / (unit * 2), wy = (horizon - y) / (unit * 3);
        const bool window = dx % (unit * 2) >= unit / 2 && (horizon - y) % (unit * 3) >= unit &&
                            dx < w - unit && Hash(house * 31 + wx, wy) > 0.45;
        img.at(x + dx, y) = window ? kYellow : wall;
      }
    }
    x += w + unit * int(Hash(house, 4) * 3);
  }
}

// The scene upside down, broken by rows of plain water.
void DrawLake(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  const int band = std::max(1, img.height_px / 60);
  for (int y = horizon; y < img.height_px; ++y) {
    // Mirror rows stay above the horizon, so the lake never reads its own output. The factor 0.9
    // stretches the reflection: 10 rows down shows 9 rows further up.
    const int mirror = std::max(0, horizon - 1 - int((y - horizon) * 0.9));
    // At height 200 a band is 3 rows, so rows 6 to 8 below the horizon are plain water, then 15 to
    // 17.
    const bool water = (y - horizon) / band % 3 == 2;
    for (int x = 0; x < img.width_px; ++x) {
      const int wobble = int(std::sin(y * 0.9 + x * 0.05) * img.width_px / 160.0);
      const Rgb seen = img.at(std::clamp(x + wobble, 0, img.width_px - 1), mirror);
      img.at(x, y) = water || seen == kBlack ? kBlue : seen;
    }
  }
}

}  // namespace

RgbImage DrawNightScene(int width_px, int height_px) {
  RgbImage img;
  img.width_px = width_px;
  img.height_px = height_px;
  img.pixels.assign(static_cast<size_t>(width_px) * height_px, kBlack);
  DrawSky(img);
  DrawMoon(img);
  DrawMountains(img);
  DrawTown(img);
  DrawLake(img);
  return img;
}

}  // namespace lum::example
