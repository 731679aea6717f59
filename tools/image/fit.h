#pragma once
// Fits a picture to a screen mode's pixels so that it keeps its shape on a
// 4:3 monitor, whatever the mode's pixel aspect.
#include <optional>
#include <string>

#include "image/rgb_image.h"

namespace lum::image {

enum class FitMode {
  kContain,  // all of the picture, black bars where the shapes differ
  kCover,    // the whole screen, the picture's overflowing edges cut off
  kStretch,  // the whole picture on the whole screen, shape ignored
};

std::optional<FitMode> ParseFitMode(const std::string& name);

// The picture (square pixels) resampled in linear light to width × height
// pixels of a screen shown 4 wide and 3 high.
LinearImage FitPicture(const LinearImage& picture, int width_px, int height_px, FitMode fit);
// The same from 8-bit sRGB, without a linear copy of the whole picture.
LinearImage FitPicture(const RgbImage& picture, int width_px, int height_px, FitMode fit);

}  // namespace lum::image
