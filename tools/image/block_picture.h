#pragma once
// A picture block drawn the way the program draws its copy: pasted at the
// top left corner of a cleared screen of the mode.
#include <string>
#include <vector>

#include "image/rgb_image.h"

namespace lum::image {

// The block's rectangle as colour numbers; ToolError naming `name` when the
// block does not fit the mode or its bytes.
IndexedPicture DecodeBlock(const std::vector<uint8_t>& block, int mode, const std::string& name,
                           const AdapterProfile& adapter = {});

}  // namespace lum::image
