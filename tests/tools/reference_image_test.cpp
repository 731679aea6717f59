// A photograph-like picture converted for modes 13, 1 and 11 still looks
// like itself: the PNG made of each conversion is compared with a stored
// reference (tests/tools/data/photo_mode*.png), after softening both so that
// a different but equally good dither still passes. To make the references
// again after a deliberate change, run the test with
// LUMINOTA_UPDATE_REFERENCES=1 and say why in the commit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "image/atomic_file.h"
#include "image/colour_space.h"
#include "image/fit.h"
#include "image/picture_reader.h"
#include "image/png_encoder.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

std::filesystem::path Reference(int mode) {
  return std::filesystem::path(LUMINOTA_SOURCE_DIR) / "tests/tools/data" /
         ("photo_mode" + std::to_string(mode) + ".png");
}

// Both pictures at a quarter of the screen, so a dither pattern becomes the
// colour it stands for.
LinearImage Softened(const RgbImage& image) {
  return FitPicture(ToLinear(image), image.width_px / 4, image.height_px / 4, FitMode::kStretch);
}

struct Difference {
  double mean = 0, worst = 0;
};

Difference Compare(const RgbImage& a, const RgbImage& b) {
  const LinearImage sa = Softened(a), sb = Softened(b);
  Difference d;
  for (size_t i = 0; i < sa.pixels.size(); ++i) {
    const Lab x = ToLab(sa.pixels[i]), y = ToLab(sb.pixels[i]);
    const double e = std::sqrt(DistanceSquared(x, y));
    d.mean += e;
    d.worst = std::max(d.worst, e);
  }
  d.mean /= static_cast<double>(sa.pixels.size());
  return d;
}

struct Case {
  int mode;
  double mean_tolerance;  // in OKLab units (1 = black to white)
};

class PhotoLooksRight : public testing::TestWithParam<Case> {};

TEST_P(PhotoLooksRight, MatchesTheStoredReference) {
  const Case& c = GetParam();
  test::TempDir dir;
  WriteFileAtomically(dir / "photo.png", EncodeRgbPng(test::PhotoLikePicture(400, 300)));
  const std::string mode = std::to_string(c.mode);
  auto r = test::RunImageTool({"to-bsv", "photo.png", "photo.bsv", "--mode", mode}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  r = test::RunImageTool({"to-png", "photo.bsv", "photo-out.png", "--mode", mode}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before this test starts any thread
  if (std::getenv("LUMINOTA_UPDATE_REFERENCES")) {
    std::filesystem::copy_file(dir / "photo-out.png", Reference(c.mode),
                               std::filesystem::copy_options::overwrite_existing);
  }
  const RgbImage made = ReadPicture(dir / "photo-out.png");
  const RgbImage stored = ReadPicture(Reference(c.mode));
  ASSERT_EQ(made.width_px, stored.width_px);
  ASSERT_EQ(made.height_px, stored.height_px);
  const Difference d = Compare(made, stored);
  EXPECT_LT(d.mean, c.mean_tolerance);
  EXPECT_LT(d.worst, 0.25);
  // And the conversion resembles the photograph it came from.
  const LinearImage original = FitPicture(ToLinear(test::PhotoLikePicture(400, 300)),
                                          made.width_px / 4, made.height_px / 4, FitMode::kContain);
  const LinearImage soft = Softened(made);
  double mean = 0;
  for (size_t i = 0; i < soft.pixels.size(); ++i) {
    mean += std::sqrt(DistanceSquared(ToLab(soft.pixels[i]), ToLab(original.pixels[i])));
  }
  EXPECT_LT(mean / soft.pixels.size(), c.mode == 13 ? 0.05 : 0.2);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhotoLooksRight,
                         testing::Values(Case{13, 0.01}, Case{1, 0.02}, Case{11, 0.02}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

}  // namespace
}  // namespace lum::image
