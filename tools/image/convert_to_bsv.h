#pragma once
// to-bsv: a picture file into the input picture of a mode.
#include <string>

#include "image/mode_picture.h"
#include "image/rgb_image.h"
#include "image/tool_options.h"

namespace lum::image {

// Reads options.input, writes options.output; returns a one-line summary.
std::string ConvertToBsv(const ToolOptions& options);

}  // namespace lum::image
