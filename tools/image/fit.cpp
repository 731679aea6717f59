#include "image/fit.h"

#include <algorithm>
#include <cmath>

#include "image/area_sampler.h"

namespace lum::image {
namespace {

constexpr double kScreenWidthUnits = 4.0;
constexpr double kScreenHeightUnits = 3.0;

// Where the picture lies on the screen, in source pixels per screen unit.
struct Placement {
  double scale_x = 1, scale_y = 1;    // screen units per source pixel
  double offset_x = 0, offset_y = 0;  // screen units from the left/top edge
};

Placement Place(int source_w, int source_h, FitMode fit) {
  const double sx = kScreenWidthUnits / source_w, sy = kScreenHeightUnits / source_h;
  Placement p;
  if (fit == FitMode::kStretch) {
    p.scale_x = sx;
    p.scale_y = sy;
  } else {
    const double s = fit == FitMode::kContain ? std::min(sx, sy) : std::max(sx, sy);
    p.scale_x = p.scale_y = s;
  }
  p.offset_x = (kScreenWidthUnits - source_w * p.scale_x) / 2;
  p.offset_y = (kScreenHeightUnits - source_h * p.scale_y) / 2;
  return p;
}

// One axis of one screen pixel: its footprint in source pixels, the share of
// it that the picture covers, and the sampling interval (at least one source
// pixel wide, kept inside the picture).
struct Span {
  double from = 0, to = 0, coverage = 0;
};

Span Footprint(double begin, double end, int source_size) {
  Span s;
  const double inside = std::min(end, double(source_size)) - std::max(begin, 0.0);
  s.coverage = std::max(0.0, inside) / (end - begin);
  double centre = (begin + end) / 2, half = std::max((end - begin) / 2, 0.5);
  half = std::min(half, source_size / 2.0);
  centre = std::clamp(centre, half, source_size - half);
  s.from = centre - half;
  s.to = centre + half;
  return s;
}

// Each screen pixel's footprint in the picture, one axis at a time.
struct Footprints {
  std::vector<Span> x, y;
  std::vector<double> xs, ys;  // their edges, for the sampler
};

Footprints FootprintsOf(int source_w, int source_h, int width_px, int height_px, FitMode fit) {
  const Placement p = Place(source_w, source_h, fit);
  const double unit_x = kScreenWidthUnits / width_px, unit_y = kScreenHeightUnits / height_px;
  Footprints f;
  for (int x = 0; x < width_px; ++x) {
    f.x.push_back(Footprint((x * unit_x - p.offset_x) / p.scale_x,
                            ((x + 1) * unit_x - p.offset_x) / p.scale_x, source_w));
  }
  for (int y = 0; y < height_px; ++y) {
    f.y.push_back(Footprint((y * unit_y - p.offset_y) / p.scale_y,
                            ((y + 1) * unit_y - p.offset_y) / p.scale_y, source_h));
  }
  for (const Span& s : f.x) f.xs.insert(f.xs.end(), {s.from, s.to});
  for (const Span& s : f.y) f.ys.insert(f.ys.end(), {s.from, s.to});
  return f;
}

template <typename Image>
LinearImage Fit(const Image& picture, int width_px, int height_px, FitMode fit) {
  const Footprints f = FootprintsOf(picture.width_px, picture.height_px, width_px, height_px, fit);
  const AreaSampler sampler(picture, f.xs, f.ys);
  LinearImage out;
  out.width_px = width_px;
  out.height_px = height_px;
  out.pixels.resize(static_cast<size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y) {
    const Span& sy = f.y[static_cast<size_t>(y)];
    for (int x = 0; x < width_px; ++x) {
      const Span& sx = f.x[static_cast<size_t>(x)];
      const float cover = static_cast<float>(sx.coverage * sy.coverage);
      if (cover <= 0) continue;
      const Linear c = sampler.Mean(sx.from, sy.from, sx.to, sy.to);
      out.at(x, y) = Linear{c.r * cover, c.g * cover, c.b * cover};
    }
  }
  return out;
}

}  // namespace

std::optional<FitMode> ParseFitMode(const std::string& name) {
  if (name == "contain") return FitMode::kContain;
  if (name == "cover") return FitMode::kCover;
  if (name == "stretch") return FitMode::kStretch;
  return std::nullopt;
}

LinearImage FitPicture(const LinearImage& picture, int width_px, int height_px, FitMode fit) {
  return Fit(picture, width_px, height_px, fit);
}

LinearImage FitPicture(const RgbImage& picture, int width_px, int height_px, FitMode fit) {
  return Fit(picture, width_px, height_px, fit);
}

}  // namespace lum::image
