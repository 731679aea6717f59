#include "host/frontend/window_icon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lum {
namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

// Colours of the standard 16-colour palette the tiles are painted in.
constexpr std::array<uint32_t, 9> kTiles = {0x0000AA, 0x00AAAA, 0x5555FF, 0x00AA00, 0xFFFF55,
                                            0xAA00AA, 0x55FFFF, 0xAA5500, 0xFF5555};

Rgba FromRgb(uint32_t rgb, double alpha = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

bool InRoundedSquare(double x, double y, double lo, double hi, double radius) {
  const double cx = std::clamp(x, lo + radius, hi - radius);
  const double cy = std::clamp(y, lo + radius, hi - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour at (x, y) in a 1 × 1 square, front to back.
Rgba Shade(double x, double y) {
  // The note: an oval head, a stem and a flag, in white.
  const double hx = (x - 0.70) / 0.105, hy = (y - 0.70) / 0.075;
  const double tilt = 0.45;
  const double rx = hx * std::cos(tilt) + hy * std::sin(tilt);
  const double ry = -hx * std::sin(tilt) + hy * std::cos(tilt);
  if (rx * rx + ry * ry <= 1) return FromRgb(0xFFFFFF);
  if (x >= 0.775 && x <= 0.815 && y >= 0.22 && y <= 0.70) return FromRgb(0xFFFFFF);
  const double fx = x - 0.815, fy = y - 0.22;
  if (fx >= 0 && fx <= 0.12 && fy >= 0 && fy <= 0.20 && fy >= fx * 0.9 - 0.02 &&
      fy <= fx * 0.9 + 0.09) {
    return FromRgb(0xFFFFFF);
  }
  // Three by three tiles of a picture, the middle one lit as the walk hears it.
  const double lo = 0.14, cell = 0.14;
  const int col = static_cast<int>(std::floor((x - lo) / cell));
  const int row = static_cast<int>(std::floor((y - 0.34) / cell));
  if (col >= 0 && col < 3 && row >= 0 && row < 3) {
    const double ix = x - lo - col * cell, iy = y - 0.34 - row * cell;
    if (ix > 0.012 && ix < cell - 0.012 && iy > 0.012 && iy < cell - 0.012) {
      const bool lit = col == 1 && row == 1;
      return lit ? FromRgb(0xFFFFFF) : FromRgb(kTiles[row * 3 + col]);
    }
  }
  // The ground: a rounded square, dark blue to black from top to bottom.
  if (InRoundedSquare(x, y, 0.04, 0.96, 0.16)) {
    const double t = y;
    return {0.05 * (1 - t), 0.07 * (1 - t) + 0.02, 0.30 * (1 - t) + 0.08, 1};
  }
  return {};
}

uint32_t Pack(const Rgba& c) {
  auto byte = [](double v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  if (c.a <= 0) return 0;
  return byte(c.a) << 24 | byte(c.r / c.a) << 16 | byte(c.g / c.a) << 8 | byte(c.b / c.a);
}

}  // namespace

std::vector<uint32_t> DrawWindowIcon(int size_px) {
  constexpr int kSub = 4;  // 4 × 4 samples a pixel: smooth edges at every size
  std::vector<uint32_t> pixels(static_cast<size_t>(size_px) * size_px);
  for (int py = 0; py < size_px; ++py) {
    for (int px = 0; px < size_px; ++px) {
      Rgba sum;  // premultiplied
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba c =
              Shade((px + (sx + 0.5) / kSub) / size_px, (py + (sy + 0.5) / kSub) / size_px);
          sum.r += c.r * c.a, sum.g += c.g * c.a, sum.b += c.b * c.a, sum.a += c.a;
        }
      }
      constexpr double kSamples = kSub * kSub;
      pixels[static_cast<size_t>(py) * size_px + px] =
          Pack({sum.r / kSamples, sum.g / kSamples, sum.b / kSamples, sum.a / kSamples});
    }
  }
  return pixels;
}

}  // namespace lum
