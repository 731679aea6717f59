#pragma once
// A frame as a PNG file: the mode's own resolution, one palette index a
// pixel, the mode's palette as the image's palette (256 entries). The same
// frame always gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host/frame.h"

namespace lum {

// The file's bytes; throws std::runtime_error naming `path` when the frame
// holds no picture or the PNG cannot be made.
std::vector<uint8_t> EncodeFramePng(const Frame& frame, const std::filesystem::path& path);

// Throws std::runtime_error naming the file when it cannot be written; the
// file is then as it was.
void WriteFramePng(const Frame& frame, const std::filesystem::path& path);

}  // namespace lum
