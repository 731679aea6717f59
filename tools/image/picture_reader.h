#pragma once
// Reads a PNG, JPEG, GIF (first frame), WebP (still) or BMP picture into
// 8-bit sRGB. The size is read from the header and checked before any pixel
// is decoded, so a small file that claims a huge picture costs nothing.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "image/rgb_image.h"

namespace lum::image {

inline constexpr uint64_t kDefaultMaxPixels = 64'000'000;
inline constexpr uint64_t kMaxSidePx = 32'768;
inline constexpr uint64_t kLargestMaxPixels = kMaxSidePx * kMaxSidePx;

// ToolError naming the file when it cannot be read or decoded, or when it
// holds more than max_pixels pixels or more than kMaxSidePx on a side.
RgbImage ReadPicture(const std::filesystem::path& path, uint64_t max_pixels = kDefaultMaxPixels);

// The same for the bytes of a file; `name` begins every message.
RgbImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name,
                       uint64_t max_pixels = kDefaultMaxPixels);

}  // namespace lum::image
