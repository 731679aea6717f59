#pragma once
// Colour spaces: sRGB as stored, linear light for averaging and for carrying
// dithering error, and a perceptual space (OKLab) for judging closeness.
#include "image/rgb_image.h"

namespace lum::image {

struct Lab {
  float l = 0, a = 0, b = 0;
};

Linear ToLinear(Rgb c);
Rgb ToSrgb(Linear c);  // clamps to 0..1 first
Lab ToLab(Linear c);
float DistanceSquared(const Lab& x, const Lab& y);

LinearImage ToLinear(const RgbImage& image);

}  // namespace lum::image
