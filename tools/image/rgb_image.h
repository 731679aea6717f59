#pragma once
// Pictures on their way through the converter: 8-bit sRGB as read from a
// file, linear light for resampling and dithering, colour numbers for a mode.
#include <cstdint>
#include <vector>

#include "runtime/display/display.h"

namespace lum::image {

struct RgbImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<Rgb> pixels;  // row by row, top first
  Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width_px + x]; }
  const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width_px + x]; }
};

struct Linear {
  float r = 0, g = 0, b = 0;
};

struct LinearImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<Linear> pixels;
  Linear& at(int x, int y) { return pixels[static_cast<size_t>(y) * width_px + x]; }
  const Linear& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width_px + x]; }
};

// A screen's worth of colour numbers with the palette that shows them.
struct IndexedPicture {
  int mode = 0;
  AdapterProfile adapter;  // whose display shows the mode
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> colours;  // colour number per pixel
  std::vector<Rgb> palette;      // one entry per colour number of the mode
  uint8_t& at(int x, int y) { return colours[static_cast<size_t>(y) * width_px + x]; }
  uint8_t at(int x, int y) const { return colours[static_cast<size_t>(y) * width_px + x]; }
};

}  // namespace lum::image
