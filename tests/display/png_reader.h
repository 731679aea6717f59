#pragma once
// Reads back the palette PNGs the display writes: indices and palette.
#include <array>
#include <filesystem>
#include <vector>

#include "runtime/display/palettes.h"

namespace lum::test {

struct IndexedPng {
  int width_px = 0, height_px = 0;
  std::vector<uint8_t> indices;
  std::vector<Rgb> palette;
};

// Throws std::runtime_error for a file that is no 8-bit palette PNG.
IndexedPng ReadIndexedPng(const std::filesystem::path& path);

}  // namespace lum::test
