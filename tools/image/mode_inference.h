#pragma once
// Which mode a file was made in, from what its bytes say: the segment and
// length of a display-memory image, or the header and size of a block.
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image_bytes.h"

namespace lum::image {

// The modes whose display memory holds the image; a page filled exactly
// outranks one filled in part.
std::vector<int> ModesForDisplayMemory(const MemoryImage& image);

// The modes whose block packing gives this header and fits these bytes; a
// block of the whole screen outranks a part of one.
std::vector<int> ModesForBlock(const std::vector<uint8_t>& block);

// The requested mode when it is among the candidates, else the only
// candidate; ToolError naming `name` otherwise.
int ChooseMode(const std::vector<int>& candidates, std::optional<int> requested,
               const std::string& name, const std::string& what);

}  // namespace lum::image
