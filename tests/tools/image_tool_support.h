#pragma once
// Helpers of the converter's tests: runs of the command, a photograph-like
// picture, and pictures made of a mode's loadable colours.
#include <filesystem>
#include <string>
#include <vector>

#include "image/rgb_image.h"
#include "support/test_support.h"

namespace lum::image::test {

using lum::test::RunResult;
using lum::test::TempDir;

RunResult RunImageTool(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// A run of the command and the most memory it held (its peak resident set).
// The child starts as this process, so the figure is at most that much high.
struct MeasuredRun {
  RunResult run;
  long peak_rss_kb = 0;
};
MeasuredRun RunImageToolMeasured(const std::vector<std::string>& args,
                                 const std::filesystem::path& cwd);

// Soft gradients, shaded shapes and fine texture, as a photograph has them.
RgbImage PhotoLikePicture(int width_px, int height_px);

// Every pixel the one colour.
LinearImage FlatPicture(int width_px, int height_px, Linear colour);

// A full screen of `mode` whose pixels run through the loadable colours of
// distinct looks in a pattern that puts each at every bit position of a byte.
IndexedPicture LoadablePattern(int mode);

// The picture as RGB, through its palette.
RgbImage ToRgb(const IndexedPicture& picture);

// The modes the converter makes pictures for.
const std::vector<int>& AllModes();

}  // namespace lum::image::test
