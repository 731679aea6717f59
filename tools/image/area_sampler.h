#pragma once
// The mean colour of any rectangle of a picture, edges at fractions of a
// pixel, from a summed-area table in linear light. A rectangle one pixel wide
// gives linear interpolation, so the same sampler serves enlarging too.
#include <vector>

#include "image/rgb_image.h"

namespace lum::image {

class AreaSampler {
 public:
  explicit AreaSampler(const LinearImage& image);
  // The same from 8-bit sRGB, each pixel turned to linear light on the way
  // (no linear copy of a large picture is held).
  explicit AreaSampler(const RgbImage& image);
  // Mean over [x0, x1) × [y0, y1) in source pixels; the rectangle must lie
  // within the picture and have a positive area.
  Linear Mean(double x0, double y0, double x1, double y1) const;
  int width_px() const { return width_px_; }
  int height_px() const { return height_px_; }

 private:
  struct Sum {
    double r = 0, g = 0, b = 0;
  };
  Sum At(int x, int y) const { return sums_[static_cast<size_t>(y) * (width_px_ + 1) + x]; }
  Sum Integral(double x, double y) const;  // over [0, x) × [0, y)
  template <typename Image>
  void Add(const Image& image);

  int width_px_;
  int height_px_;
  std::vector<Sum> sums_;  // (width + 1) × (height + 1)
};

}  // namespace lum::image
