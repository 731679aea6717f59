#pragma once
// to-bsv: a picture file into the input picture of a mode.
#include <string>

#include "image/mode_picture.h"
#include "image/rgb_image.h"
#include "image/tool_options.h"

namespace lum::image {

// Reads options.input, writes options.output; returns what the command
// prints: for the look a one-line summary; for sound "mode N" when it
// picked the mode, else nothing.
std::string ConvertToBsv(const ToolOptions& options);

}  // namespace lum::image
