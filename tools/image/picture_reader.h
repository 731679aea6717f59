#pragma once
// Reads a PNG, JPEG, BMP or GIF (first frame) into 8-bit sRGB.
#include <filesystem>

#include "image/rgb_image.h"

namespace lum::image {

// ToolError naming the file when it cannot be read or decoded.
RgbImage ReadPicture(const std::filesystem::path& path);

}  // namespace lum::image
