// For each mode: a picture of the mode's loadable colours goes to-bsv, the
// program's own load shows it (every ReadPoint equal), the program's capture
// and save make the .TON copy, and to-png of the copy gives the same pixels.
#include <gtest/gtest.h>

#include "image/atomic_file.h"
#include "image/picture_reader.h"
#include "image/png_encoder.h"
#include "picture/block.h"
#include "picture/memory_image.h"
#include "picture/memory_space.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

// The part of the program's machine that shows, captures and saves.
struct ProgramMachine {
  ProgramMachine() { array.Create(); }
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
  PictureArray array;
  MemorySpace memory{array, display};
};

// The block a capture of `rows` full rows makes in the mode.
uint32_t BlockBytes(const ScreenModeInfo& info, int rows) {
  const uint32_t row_bytes = (info.width_px * info.bits_per_pixel + 7) / 8;
  return 4 + rows * info.planes * row_bytes;
}

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, ToBsvThenTheProgramThenToPngKeepsEveryPixel) {
  const int mode = GetParam();
  const IndexedPicture pattern = test::LoadablePattern(mode);
  test::TempDir dir;
  WriteFileAtomically(dir / "pattern.png", EncodeRgbPng(test::ToRgb(pattern)));
  auto r = test::RunImageTool({"to-bsv", "pattern.png", "luminota.bsv", "--mode",
                               std::to_string(mode), "--fit", "stretch", "--dither", "none"},
                              dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;

  ProgramMachine m;
  m.display.SetScreenMode(static_cast<int16_t>(mode));
  LoadMemoryImage(m.memory, dir.path(), Cp437("luminota.bsv"));
  for (int y = 0; y < pattern.height_px; ++y) {
    for (int x = 0; x < pattern.width_px; ++x) {
      ASSERT_EQ(m.display.ReadPoint(x, y), pattern.at(x, y)) << x << "," << y;
    }
  }

  // The 16-colour 640-pixel-wide screens of 350 and 480 rows are larger than
  // the array: the copy holds their top 200 rows, as an answer of 12.5 does.
  const ScreenModeInfo& info = m.display.mode();
  const bool whole = BlockBytes(info, info.height_px) <= PictureArray::kBytes;
  const int rows = whole ? info.height_px : 200;
  m.memory.SetMemorySegment();
  m.display.SetStartPoint(0, 0);
  CaptureBlock(m.display, m.array, static_cast<Single>(info.width_px - 1),
               static_cast<Single>(rows - 1), 0);
  m.memory.SetMemorySegment(PictureArray::kSegment);
  SaveMemoryImage(m.memory, dir.path(), Cp437("LUMINOTA.TON"), 0,
                  static_cast<uint16_t>(BlockBytes(info, rows)));
  m.memory.SetMemorySegment();

  // Where the copy alone cannot tell the mode, the user names it.
  std::vector<std::string> args = {"to-png", "LUMINOTA.TON", "copy.png"};
  if (mode == 1 || mode == 2 || !whole) {
    args.insert(args.end(), {"--mode", std::to_string(mode)});
  }
  r = test::RunImageTool(args, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const RgbImage copy = ReadPicture(dir / "copy.png");
  const RgbImage expected = test::ToRgb(pattern);
  ASSERT_EQ(copy.width_px, expected.width_px);
  ASSERT_EQ(copy.height_px, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < copy.width_px; ++x) {
      ASSERT_EQ(copy.at(x, y), expected.at(x, y)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, testing::ValuesIn(test::AllModes()),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

TEST(RoundTrip, TheInputPictureItselfGoesBackToTheSamePng) {
  const IndexedPicture pattern = test::LoadablePattern(13);
  test::TempDir dir;
  WriteFileAtomically(dir / "pattern.png", EncodeRgbPng(test::ToRgb(pattern)));
  auto r = test::RunImageTool(
      {"to-bsv", "pattern.png", "p.bsv", "--mode", "13", "--fit", "stretch", "--dither", "fs"},
      dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  r = test::RunImageTool({"to-png", "p.bsv", "back.png"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  const RgbImage back = ReadPicture(dir / "back.png");
  EXPECT_TRUE(back.pixels == test::ToRgb(pattern).pixels);
}

}  // namespace
}  // namespace lum::image
