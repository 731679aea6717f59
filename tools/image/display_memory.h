#pragma once
// A picture as the memory image of its mode's display page, and back: both
// ways go through the program's display services, which own every layout.
#include <string>

#include "image/memory_image_bytes.h"
#include "image/rgb_image.h"

namespace lum::image {

// The page of picture.mode holding the picture, from offset 0.
MemoryImage EncodeDisplayMemory(const IndexedPicture& picture);

// The screen of `mode` after the image is loaded at its stored address, as a
// load without an offset puts it; ToolError naming `name` when a byte falls
// outside the mode's display memory.
IndexedPicture DecodeDisplayMemory(const MemoryImage& image, int mode, const std::string& name,
                                   const AdapterProfile& adapter = {});

}  // namespace lum::image
