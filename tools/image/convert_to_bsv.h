#pragma once
// to-bsv: a picture file into the input picture of a mode.
#include <string>

#include "image/rgb_image.h"
#include "image/tool_options.h"

namespace lum::image {

// The picture fitted, matched and dithered to the mode's loadable colours.
IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither);

// Reads options.input, writes options.output; returns a one-line summary.
std::string ConvertToBsv(const ToolOptions& options);

}  // namespace lum::image
