#include "image/area_sampler.h"

#include <algorithm>
#include <cmath>

#include "image/colour_space.h"

namespace lum::image {
namespace {

Linear LinearOf(const Linear& c) {
  return c;
}
Linear LinearOf(const Rgb& c) {
  return ToLinear(c);
}

}  // namespace

AreaSampler::AreaSampler(const LinearImage& image)
    : width_px_(image.width_px), height_px_(image.height_px) {
  Add(image);
}

AreaSampler::AreaSampler(const RgbImage& image)
    : width_px_(image.width_px), height_px_(image.height_px) {
  Add(image);
}

template <typename Image>
void AreaSampler::Add(const Image& image) {
  const size_t stride = static_cast<size_t>(width_px_) + 1;
  sums_.assign(stride * (height_px_ + 1), Sum{});
  for (int y = 0; y < height_px_; ++y) {
    Sum row;
    for (int x = 0; x < width_px_; ++x) {
      const Linear c = LinearOf(image.at(x, y));
      row.r += c.r;
      row.g += c.g;
      row.b += c.b;
      const Sum& above = sums_[y * stride + x + 1];
      sums_[(y + 1) * stride + x + 1] = Sum{above.r + row.r, above.g + row.g, above.b + row.b};
    }
  }
}

// The integral of a picture that is constant over each pixel is bilinear in
// the fractions between the table's whole-pixel corners.
AreaSampler::Sum AreaSampler::Integral(double x, double y) const {
  x = std::clamp(x, 0.0, static_cast<double>(width_px_));
  y = std::clamp(y, 0.0, static_cast<double>(height_px_));
  const int ix = std::min(static_cast<int>(x), width_px_ - 1);
  const int iy = std::min(static_cast<int>(y), height_px_ - 1);
  const double fx = x - ix, fy = y - iy;
  const Sum s00 = At(ix, iy), s10 = At(ix + 1, iy), s01 = At(ix, iy + 1), s11 = At(ix + 1, iy + 1);
  auto mix = [&](double a, double b, double c, double d) {
    return a + fx * (b - a) + fy * (c - a) + fx * fy * (d - b - c + a);
  };
  return Sum{mix(s00.r, s10.r, s01.r, s11.r), mix(s00.g, s10.g, s01.g, s11.g),
             mix(s00.b, s10.b, s01.b, s11.b)};
}

Linear AreaSampler::Mean(double x0, double y0, double x1, double y1) const {
  const Sum a = Integral(x1, y1), b = Integral(x0, y1), c = Integral(x1, y0), d = Integral(x0, y0);
  const double area = (x1 - x0) * (y1 - y0);
  return Linear{static_cast<float>((a.r - b.r - c.r + d.r) / area),
                static_cast<float>((a.g - b.g - c.g + d.g) / area),
                static_cast<float>((a.b - b.b - c.b + d.b) / area)};
}

}  // namespace lum::image
