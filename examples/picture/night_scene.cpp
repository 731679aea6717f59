#include "picture/night_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/dither.h"

namespace lum::example {
namespace {

using image::RgbImage;

// The sixteen standard colours, which are the lowest colour numbers of the
// 256-colour palette. The walk hears them: a tile's pitch is how many of its
// pixels are not black, and its length how far the colour numbers step along
// its path. So the dark scene is shaded by mixing black with blue and green
// (small steps, notes of a fraction of a second), and the bright colours are
// kept to small lights (a star or a window lengthens its note).
constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 0xAA}, kGreen{0, 0xAA, 0}, kCyan{0, 0xAA, 0xAA},
    kRed{0xAA, 0, 0}, kMagenta{0xAA, 0, 0xAA}, kLightGrey{0xAA, 0xAA, 0xAA},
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

// The 8 × 8 ordered-dither threshold of a pixel, 0 .. 1: a share `level` of
// the pixels of any 8 × 8 square lies below `level`.
double Threshold(int x, int y) {
  return (image::Bayer8(x, y) + 0.5) / 64.0;
}

// `ink` where the pixel's threshold lies below `level`, else black.
Rgb Shade(int x, int y, double level, Rgb ink) {
  return Threshold(x, y) < level ? ink : kBlack;
}

constexpr double kHorizon = 0.64;  // of the height, where the lake begins

// Dusk: from black at the top down to blue, and a band of magenta above the
// horizon behind the hills; the stars thin out towards the glow.
void DrawSky(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  for (int y = 0; y < horizon; ++y) {
    const double v = double(y) / horizon;
    for (int x = 0; x < img.width_px; ++x) {
      const double glow = std::clamp((v - 0.78) / 0.22, 0.0, 1.0);
      img.at(x, y) = glow > Threshold(x, y) ? kMagenta : Shade(x, y, v * v * 1.2, kBlue);
    }
  }
  const int cell = std::max(4, img.width_px / 80);
  for (int cy = 0; cy * cell < horizon * 0.7; ++cy) {
    for (int cx = 0; cx * cell < img.width_px; ++cx) {
      if (Hash(cx, cy) > 0.2 - 0.2 * cy * cell / horizon) continue;
      const int x = cx * cell + int(Hash(cy, cx) * cell),
                y = cy * cell + int(Hash(cx + 7, cy) * cell);
      const bool bright = Hash(cx, cy + 99) > 0.8;
      const Rgb c = Hash(cx + 3, cy + 5) > 0.5 ? kWhite : kLightBlue;
      for (int d = bright ? -1 : 0; d <= (bright ? 1 : 0); ++d) {
        if (x + d >= 0 && x + d < img.width_px) img.at(x + d, y) = c;
        if (y + d >= 0 && y + d < horizon) img.at(x, y + d) = bright ? kWhite : c;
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

// Two ridges lit from above by the moon, fading into the dark below: the far
// one in blue, the near hills in green.
void DrawMountains(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  for (int x = 0; x < img.width_px; ++x) {
    const double u = double(x) / img.width_px;
    const int far_top = horizon - int(img.height_px * (0.12 + 0.22 * Ridge(u, 3)));
    const int near_top = horizon - int(img.height_px * (0.04 + 0.12 * Ridge(u + 0.37, 11)));
    for (int y = std::max(0, far_top); y < horizon; ++y) {
      const double depth = double(y - far_top) / std::max(1, horizon - far_top);
      img.at(x, y) = y == far_top ? kCyan : Shade(x, y, 0.5 - 0.3 * depth, kBlue);
    }
    for (int y = std::max(0, near_top); y < horizon; ++y) {
      const double depth = double(y - near_top) / std::max(1, horizon - near_top);
      img.at(x, y) = Shade(x, y, 0.75 - 0.55 * depth, kGreen);
    }
  }
}

// Dark houses against the hills, their lit windows in rows, a red light on
// the tallest roofs.
void DrawTown(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  const int unit = std::max(2, img.width_px / 160);
  int x = int(img.width_px * 0.08);
  for (int house = 0; x < img.width_px * 0.62; ++house) {
    const int w = unit * (6 + int(Hash(house, 1) * 8));
    const int h = unit * (6 + int(Hash(house, 2) * 22));
    const Rgb light = Hash(house, 3) > 0.3 ? kYellow : kLightBlue;
    for (int y = horizon - h; y < horizon; ++y) {
      for (int dx = 0; dx < w && x + dx < img.width_px; ++dx) {
        const int wx = dx / (unit * 2), wy = (horizon - y) / (unit * 3);
        const bool window = dx % (unit * 2) >= unit && (horizon - y) % (unit * 3) >= unit * 2 &&
                            dx < w - unit && Hash(house * 31 + wx, wy) > 0.55;
        const bool edge = y == horizon - h || dx == 0 || dx == w - 1;
        img.at(x + dx, y) = window ? light : edge ? kBlue : kBlack;
      }
    }
    if (h > unit * 20) img.at(x + w / 2, horizon - h - 1) = kRed;
    x += w + unit * (1 + int(Hash(house, 4) * 3));
  }
}

// The scene upside down in dark water: the reflection broken into ripples
// that thin out away from the shore, and the moon's path of light on it.
void DrawLake(RgbImage& img) {
  const int horizon = static_cast<int>(img.height_px * kHorizon);
  const double moon_x = img.width_px * 0.78;
  for (int y = horizon; y < img.height_px; ++y) {
    const double depth = double(y - horizon) / (img.height_px - horizon);
    const int mirror = std::max(0, horizon - 1 - int((y - horizon) * 0.9));
    for (int x = 0; x < img.width_px; ++x) {
      const int wobble = int(std::sin(y * 0.9 + x * 0.05) * img.width_px / 160.0);
      const Rgb seen = img.at(std::clamp(x + wobble, 0, img.width_px - 1), mirror);
      const bool ripple = Threshold(x / 2, y) < 0.85 - 0.6 * depth;
      Rgb c = ripple ? seen : kBlack;
      if (c == kWhite || c == kLightBlue || c == kMagenta) c = kBlue;
      // The moon's path: short strokes that widen towards the viewer.
      const double half = img.width_px * (0.01 + 0.05 * depth);
      if (std::abs(x - moon_x - wobble * 2) < half && Hash(x / 3, y) > 0.55) {
        c = Hash(x, y * 7) > 0.3 ? kYellow : kWhite;
      }
      img.at(x, y) = c;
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
