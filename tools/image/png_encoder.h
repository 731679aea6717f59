#pragma once
// PNG output: the colour numbers as the indices of a palette PNG whose
// palette is the mode's, so that a picture read back keeps its numbers.
#include <vector>

#include "image/rgb_image.h"

namespace lum::image {

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture);
// A true-colour PNG, for pictures that are not yet a mode's.
std::vector<uint8_t> EncodeRgbPng(const RgbImage& image);

}  // namespace lum::image
