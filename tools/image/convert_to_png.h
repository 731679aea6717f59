#pragma once
// to-png: a .TON copy or an input picture into a PNG with the mode's palette.
#include <string>

#include "image/rgb_image.h"
#include "image/tool_options.h"

namespace lum::image {

// The picture a memory-image file holds, read as a block or as display
// memory by its segment; `mode` when the file alone does not tell.
IndexedPicture ReadModePicture(const std::vector<uint8_t>& file, std::optional<int> mode,
                               const std::string& name, const AdapterProfile& adapter = {});

std::string ConvertToPng(const ToolOptions& options);

}  // namespace lum::image
