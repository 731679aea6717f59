#pragma once
// The one PNG encoder of the project, over libpng: a picture in memory
// becomes the bytes of a PNG file. Palette pictures keep their indices, so a
// picture read back keeps its colour numbers; the same picture always gives
// the same bytes.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/rgb.h"

namespace lum {

enum class PngPixels {
  kPalette,  // one index a pixel, into `palette`
  kRgb,      // three bytes a pixel
  kRgba,     // four bytes a pixel, straight alpha
};

struct PngPicture {
  int width_px = 0;
  int height_px = 0;
  PngPixels kind = PngPixels::kPalette;
  const uint8_t* pixels = nullptr;  // rows one after the other, no padding
  const Rgb* palette = nullptr;     // kPalette: 1 to 256 colours
  int palette_size = 0;
};

// The PNG's bytes; nothing when libpng refuses the picture (a size of 0, a
// palette of none or more than 256) or runs out of memory.
std::optional<std::vector<uint8_t>> EncodePng(const PngPicture& picture);

}  // namespace lum
