#pragma once
// Picture files made byte by byte: BMPs of every layout the reader takes,
// and tiny files of each format whose header claims a size of our choosing.
#include <cstdint>
#include <filesystem>
#include <string>

#include "image/rgb_image.h"

namespace lum::image::test {

struct BmpLayout {
  int bits = 24;               // 1, 4, 8 through a palette; 16, 24, 32
  uint32_t header_bytes = 40;  // 12 (the old form), 40 or 124
  bool top_first = false;      // a negative height
  bool masks = false;          // compression 3: 5-6-5 for 16 bits, 8-8-8 for 32
};

// `image` as a BMP; for palette layouts it may hold at most 2^bits colours.
std::string MakeBmp(const RgbImage& image, const BmpLayout& layout);

// A picture of `colours` distinct colours in a pattern, `width_px` wide.
RgbImage PatternOfColours(int width_px, int height_px, int colours);

// Headers claiming width_px x height_px with (almost) nothing behind them.
std::string ClaimedGif(uint16_t screen_w, uint16_t screen_h, uint16_t frame_w, uint16_t frame_h);
std::string ClaimedPng(uint32_t width_px, uint32_t height_px);  // IDAT of zeros, ~10 KB
std::string ClaimedBmp(uint32_t width_px, uint32_t height_px, size_t file_bytes);
std::string ClaimedJpeg(uint16_t width_px, uint16_t height_px);
std::string ClaimedWebp(uint32_t width_px, uint32_t height_px);  // lossless, at most 16384

// tests/tools/data/pictures/<name>: one small picture in every format.
std::filesystem::path PictureFixture(const std::string& name);

}  // namespace lum::image::test
