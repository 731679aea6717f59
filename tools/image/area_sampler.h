#pragma once
// The mean colour of any rectangle of a picture, edges at fractions of a
// pixel, from a summed-area table in linear light. A rectangle one pixel wide
// gives linear interpolation, so the same sampler serves enlarging too.
#include <vector>

#include "image/rgb_image.h"

namespace lum::image {

class AreaSampler {
 public:
  // xs and ys: every coordinate Mean will be given. The table is kept only
  // at the whole pixels around them, so a large picture needs little more
  // than its own pixels.
  AreaSampler(const LinearImage& image, const std::vector<double>& xs,
              const std::vector<double>& ys);
  // The same from 8-bit sRGB, each pixel turned to linear light on the way
  // (no linear copy of a large picture is held).
  AreaSampler(const RgbImage& image, const std::vector<double>& xs, const std::vector<double>& ys);
  // Mean over [x0, x1) × [y0, y1) in source pixels; the rectangle must lie
  // within the picture and have a positive area, its edges among xs and ys.
  Linear Mean(double x0, double y0, double x1, double y1) const;
  int width_px() const { return width_px_; }
  int height_px() const { return height_px_; }

 private:
  struct Sum {
    double r = 0, g = 0, b = 0;
  };
  Sum At(int x, int y) const {
    return sums_[static_cast<size_t>(row_at_[y]) * columns_.size() +
                 static_cast<size_t>(column_at_[x])];
  }
  Sum Integral(double x, double y) const;  // over [0, x) × [0, y)
  void Keep(const std::vector<double>& xs, const std::vector<double>& ys);
  template <typename Image>
  void Add(const Image& image);

  int width_px_;
  int height_px_;
  std::vector<int> columns_;    // the table's columns kept, ascending
  std::vector<int> column_at_;  // for each column 0 .. width, its place in columns_
  std::vector<int> row_at_;     // for each row 0 .. height, its place among those kept
  std::vector<Sum> sums_;       // rows kept × columns kept
};

}  // namespace lum::image
