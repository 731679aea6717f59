// The snapshots of a headless run show what the user sees: the settings
// heading drawn on the mode 13 screen, glyph for glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "display/png_reader.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "support/picture_files.h"
#include "support/test_support.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// The pixels of the text cell (row, column) of a mode 13 frame.
std::vector<uint8_t> Cell(const std::vector<uint8_t>& pixels, int row, int column) {
  std::vector<uint8_t> cell;
  for (int y = (row - 1) * 8; y < row * 8; ++y)
    for (int x = (column - 1) * 8; x < column * 8; ++x) cell.push_back(pixels[y * 320 + x]);
  return cell;
}

TEST(Snapshots, TheSettingsHeadingShowsOnTheGraphicsScreen) {
  test::TempDir dir;
  test::WriteFile(dir / "luminota.bsv", test::MakeInputPicture(13, [](int x, int) { return x; }));
  const auto shots = dir / "shots";
  // Mode 13, the two key waits; the run ends at the silence question.
  const auto r = test::RunLuminota(
      {"--headless", "--type", "13\nkk", "--snapshot-dir", shots.string()}, dir.path());
  ASSERT_EQ(r.exit_code, 3) << r.stderr_text;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(shots)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // The mode question and step 7 (text screen), step 11 (the picture), the
  // silence question, the end.
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].filename(), "0001-key.png");
  EXPECT_EQ(files[4].filename(), "0005-end.png");
  const auto text_screen = test::ReadIndexedPng(files[1]);
  EXPECT_EQ(text_screen.width_px, 640);
  EXPECT_EQ(text_screen.height_px, 400);
  const auto picture = test::ReadIndexedPng(files[2]);
  ASSERT_EQ(picture.width_px, 320);
  EXPECT_EQ(picture.indices[5 * 320 + 77], 77);  // the loaded picture itself
  const auto question = test::ReadIndexedPng(files[3]);
  ASSERT_EQ(question.width_px, 320);
  ASSERT_EQ(question.height_px, 200);

  // Row 2 holds "Ho salvato lo schermo precedente..." in quotes: the 'H' in
  // column 2 is the glyph the display draws there, in colour 15 on 0.
  ProgramEnding ending;
  Display reference(AdapterProfile{}, ending);
  reference.SetScreenMode(13);
  reference.DrawChar(2, 2, 'H');
  Frame frame;
  reference.CopyFrame(frame);
  const auto expected = Cell(frame.pixels, 2, 2);
  EXPECT_GT(std::count(expected.begin(), expected.end(), 15), 8);
  EXPECT_EQ(Cell(question.indices, 2, 2), expected);
  // The picture under the heading is gone: the cleared screen of step 13.
  EXPECT_EQ(question.indices[150 * 320 + 200], 0);
}

}  // namespace
}  // namespace lum
