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

AreaSampler::AreaSampler(const LinearImage& image, const std::vector<double>& xs,
                         const std::vector<double>& ys)
    : width_px_(image.width_px), height_px_(image.height_px) {
  Keep(xs, ys);
  Add(image);
}

AreaSampler::AreaSampler(const RgbImage& image, const std::vector<double>& xs,
                         const std::vector<double>& ys)
    : width_px_(image.width_px), height_px_(image.height_px) {
  Keep(xs, ys);
  Add(image);
}

// The whole-pixel corners Integral reads for each coordinate.
void AreaSampler::Keep(const std::vector<double>& xs, const std::vector<double>& ys) {
  const auto mark = [](const std::vector<double>& at, int size, std::vector<int>& place) {
    place.assign(static_cast<size_t>(size) + 1, -1);
    for (const double v : at) {
      const double clamped = std::clamp(v, 0.0, static_cast<double>(size));
      const int i = std::min(static_cast<int>(clamped), size - 1);
      place[static_cast<size_t>(i)] = place[static_cast<size_t>(i) + 1] = 0;
    }
    int kept = 0;
    for (int& p : place) {
      if (p == 0) p = kept++;
    }
    return kept;
  };
  mark(xs, width_px_, column_at_);
  const int rows = mark(ys, height_px_, row_at_);
  for (int c = 0; c <= width_px_; ++c) {
    if (column_at_[static_cast<size_t>(c)] >= 0) columns_.push_back(c);
  }
  sums_.assign(static_cast<size_t>(rows) * columns_.size(), Sum{});
}

// Row by row: the running sum along the row, added to the column's sum of
// the rows above, as a whole table would be built (the same additions in
// the same order), but kept only where it is read.
template <typename Image>
void AreaSampler::Add(const Image& image) {
  std::vector<Sum> above(columns_.size());  // the table's row y at the columns kept
  for (int y = 0; y < height_px_; ++y) {
    Sum row;
    int x = 0;
    for (size_t k = 0; k < columns_.size(); ++k) {
      const int column = columns_[k];
      if (column == 0) continue;  // nothing to the left of the first pixel
      for (; x < column; ++x) {
        const Linear c = LinearOf(image.at(x, y));
        row.r += c.r;
        row.g += c.g;
        row.b += c.b;
      }
      above[k] = Sum{above[k].r + row.r, above[k].g + row.g, above[k].b + row.b};
    }
    if (const int kept = row_at_[static_cast<size_t>(y) + 1]; kept >= 0) {
      std::copy(
          above.begin(), above.end(),
          sums_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(kept) * columns_.size()));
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
