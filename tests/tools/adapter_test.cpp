// Pictures made for the adapter that shows them: the converter's --adapter
// over (adapter, mode), and a mode 9 picture for 64 KB that the program
// plays and shows as the converter reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "image/atomic_file.h"
#include "image/emulated_screen.h"
#include "image/picture_reader.h"
#include "image/png_encoder.h"
#include "image/tool_error.h"
#include "support/case_name.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

namespace fs = std::filesystem;
using test::RunImageTool;
using test::TempDir;

constexpr Rgb kBlack{0, 0, 0};
// Colour 3 of mode 9 on 64 KB, where the VGA's brightest loadable colour is the full white 0xFF.
constexpr Rgb kLightGrey{0xAA, 0xAA, 0xAA};

// The loadable colours are those with no plane bit set or all of them: 0 and 3 with two planes, 0
// and 15 with four. A screen made without a profile has the 16 colours of the VGA, and a mode the
// adapter lacks throws from the constructor.
TEST(AdapterScreen, Mode9On64KbIsTheDisplaysFourColoursInTwoPlanes) {
  const AdapterProfile ega64 = *AdapterFromName("ega64");
  EmulatedScreen screen(9, ega64);
  EXPECT_EQ(screen.info().colours, 4);
  EXPECT_EQ(screen.info().planes, 2);
  EXPECT_EQ(screen.Palette(), (std::vector<Rgb>{kBlack, {0, 0, 0xAA}, {0xAA, 0, 0}, kLightGrey}));
  EXPECT_EQ(screen.LoadableColours(), (std::vector<uint8_t>{0, 3}));
  EXPECT_EQ(screen.Picture().adapter.memory_kb, 64);
  EmulatedScreen vga(9);
  EXPECT_EQ(vga.info().colours, 16);
  EXPECT_EQ(vga.LoadableColours(), (std::vector<uint8_t>{0, 15}));
  EXPECT_THROW(EmulatedScreen(13, ega64), ToolError);
  EXPECT_THROW(EmulatedScreen(11, *AdapterFromName("ega")), ToolError);
}

// An empty adapter leaves the option out altogether, which gives the converter's default. The file
// names are relative, so the tool has to run in the directory that holds photo.png.
std::vector<std::string> ToBsv(int mode, const std::string& adapter, const std::string& out) {
  std::vector<std::string> args = {"to-bsv", "photo.png", out, "--mode", std::to_string(mode)};
  if (!adapter.empty()) args.insert(args.end(), {"--adapter", adapter});
  return args;
}

// The distinct colours of a picture, as tuples because a set needs an ordering. Comparing whole
// sets catches a stray colour as well as a missing one.
std::set<std::tuple<int, int, int>> ColoursOf(const RgbImage& image) {
  std::set<std::tuple<int, int, int>> colours;
  for (const Rgb& c : image.pixels) colours.insert({c.r, c.g, c.b});
  return colours;
}

// What the converter should do with the pair: write the same bytes as without an adapter, write a
// different mode 9 file in black and light grey, or refuse and write nothing.
struct AdapterCase {
  std::string adapter;
  int mode;
  enum { kAsVga, kFourColourMode9, kRefused } outcome;
};

class AdapterModes : public testing::TestWithParam<AdapterCase> {};

// Each case first converts the photo without an adapter, as the file to compare with, and then
// again for the adapter under test. Both land in one directory under different names, so the
// second cannot overwrite the first.
TEST_P(AdapterModes, PreparedForWhatTheAdapterShows) {
  const AdapterCase& c = GetParam();
  TempDir dir;
  WriteFileAtomically(dir / "photo.png", EncodeRgbPng(test::PhotoLikePicture(200, 150)));
  const auto vga = RunImageTool(ToBsv(c.mode, "", "vga.bsv"), dir.path());
  ASSERT_EQ(vga.exit_code, 0) << vga.stderr_text;
  const auto r = RunImageTool(ToBsv(c.mode, c.adapter, "out.bsv"), dir.path());
  if (c.outcome == AdapterCase::kRefused) {
    EXPECT_EQ(r.exit_code, 2);
    // The whole message is compared, with its list of modes, so both adapters with a refused case,
    // ega and ega64, must offer the same six.
    EXPECT_EQ(r.stderr_text, "luminota-image: mode " + std::to_string(c.mode) +
                                 " is not offered by the " + c.adapter +
                                 " adapter (choose 1, 2, 7, 8, 9 or 10)\n");
    EXPECT_FALSE(fs::exists(dir / "out.bsv"));
    return;
  }
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // The report starts with the output's name. "out" and "vga" are both three letters long, so
  // dropping three characters leaves the part that must agree; a longer name would break this.
  EXPECT_EQ(r.stdout_text, "out" + vga.stdout_text.substr(3));
  // For the four-colour case the size below is one bit a pixel, 640 x 350 / 8 = 28,000 bytes, and
  // 7 bytes more. The file is no larger than a single plane, although the screen has two.
  const auto bytes = ReadWholeFile(dir / "out.bsv");
  if (c.outcome == AdapterCase::kAsVga) {
    EXPECT_TRUE(bytes == ReadWholeFile(dir / "vga.bsv"));
    return;
  }
  // Black and light grey, the two colours a loaded byte shows there: a
  // picture matched to them, not to the 16-colour white.
  EXPECT_EQ(bytes.size(), 28'007u);
  EXPECT_FALSE(bytes == ReadWholeFile(dir / "vga.bsv"));
  // Reading back needs the adapter again, since the file alone does not settle its colours: the
  // same set bits are light grey here and white for the VGA.
  const auto back = RunImageTool(
      {"to-png", "out.bsv", "back.png", "--mode", "9", "--adapter", c.adapter}, dir.path());
  ASSERT_EQ(back.exit_code, 0) << back.stderr_text;
  const RgbImage png = ReadPicture(dir / "back.png");
  EXPECT_EQ(ColoursOf(png), (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0xAA, 0xAA, 0xAA}}));
  // The same file read for the VGA shows white where ega64 shows grey.
  const auto as_vga = RunImageTool({"to-png", "out.bsv", "vga.png", "--mode", "9"}, dir.path());
  ASSERT_EQ(as_vga.exit_code, 0) << as_vga.stderr_text;
  EXPECT_EQ(ColoursOf(ReadPicture(dir / "vga.png")),
            (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0xFF, 0xFF, 0xFF}}));
}

// Only mode 9 on ega64 needs a picture of its own. The same adapter's modes 1 and 10, and mode 9
// on ega, must match the default byte for byte.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterModes,
                         testing::Values(AdapterCase{"vga", 9, AdapterCase::kAsVga},
                                         AdapterCase{"vga", 13, AdapterCase::kAsVga},
                                         AdapterCase{"ega", 9, AdapterCase::kAsVga},
                                         AdapterCase{"ega64", 10, AdapterCase::kAsVga},
                                         AdapterCase{"ega64", 1, AdapterCase::kAsVga},
                                         AdapterCase{"ega64", 9, AdapterCase::kFourColourMode9},
                                         AdapterCase{"ega64", 11, AdapterCase::kRefused},
                                         AdapterCase{"ega64", 13, AdapterCase::kRefused},
                                         AdapterCase{"ega", 12, AdapterCase::kRefused}),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces in a case name, so the readable
                           // text goes through CaseName.
                           return lum::test::CaseName(
                               info.index,
                               info.param.adapter + " mode " + std::to_string(info.param.mode));
                         });

// A plain test may share the suite's name, because the parameterised cases run under the prefix
// Cases/.
TEST(AdapterModes, ModesListsWhatTheAdapterOffers) {
  TempDir dir;
  const auto r = RunImageTool({"modes", "--adapter", "ega64"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  // One line for each mode offered: 1, 2, 7, 8, 9 and 10, the same six as in the refusal's
  // message.
  EXPECT_EQ(std::count(r.stdout_text.begin(), r.stdout_text.end(), '\n'), 6);
  EXPECT_NE(r.stdout_text.find("mode  9  640 x 350    4 colours on screen; a picture: 0 black, "
                               "3 light grey\n"),
            std::string::npos);
  EXPECT_EQ(r.stdout_text.find("mode 13"), std::string::npos);
  const auto vga = RunImageTool({"modes", "--adapter", "vga"}, dir.path());
  // Naming the VGA must change nothing, as it is the default.
  EXPECT_EQ(vga.stdout_text, RunImageTool({"modes"}, dir.path()).stdout_text);
  EXPECT_NE(vga.stdout_text.find("mode  9  640 x 350   16 colours on screen; a picture: 0 black, "
                                 "15 white\n"),
            std::string::npos);
}

// The first snapshot of the mode's size: the loaded picture, before the walk.
RgbImage FirstPictureSnapshot(const fs::path& shots) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(shots)) files.push_back(e.path());
  // A directory is listed in no particular order, so the first snapshot is the first by name; this
  // relies on names that sort in the order they were taken.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    RgbImage shot = ReadPicture(f);
    // Snapshots of another size are passed over. If none fits, an empty image is returned, so the
    // caller has to compare sizes before pixels.
    if (shot.width_px == 640 && shot.height_px == 350) return shot;
  }
  return {};
}

// The parameter is the value given to the converter's --for option.
class AdapterRoundTrip : public testing::TestWithParam<std::string> {};

// Follows one picture all the way: converted, read back by the converter, loaded and shown by the
// program, and captured into the program's own file. The screen and both files must give the same
// pixels.
TEST_P(AdapterRoundTrip, AMode9PictureFor64KbPlaysAndShowsItsColours) {
  TempDir dir;
  WriteFileAtomically(dir / "photo.png", EncodeRgbPng(test::PhotoLikePicture(200, 150)));
  auto r = RunImageTool({"to-bsv", "photo.png", "luminota.bsv", "--mode", "9", "--adapter", "ega64",
                         "--for", GetParam()},
                        dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  r = RunImageTool({"to-png", "luminota.bsv", "back.png", "--mode", "9", "--adapter", "ega64"},
                   dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;

  // Mode 9, the walk's answers, the end key in the first tile row.
  const std::string keys = "9\nkk0\nA\nS\nA\nR\nR\nS\nkk/xyz";
  const auto run =
      lum::test::RunLuminota({"--headless", "--adapter", "ega64", "--type", keys, "--snapshot-dir",
                              (dir / "shots").string(), "--transcript", (dir / "t.txt").string()},
                             dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const std::string transcript = lum::test::ReadFile(dir / "t.txt");
  // The run has to end at its STOP line. This error text must be absent here, and it is the very
  // one expected from the last run below.
  EXPECT_EQ(transcript.find("Chiamata di funzione non lecita"), std::string::npos);
  EXPECT_NE(transcript.find("STOP nel riga 8888"), std::string::npos);
  // Two planes of 28,000 bytes make 56,000, and 11 bytes come on top.
  EXPECT_EQ(fs::file_size(dir / "LUMINOTA.TON"), 56'011u);

  const RgbImage back = ReadPicture(dir / "back.png");
  const RgbImage shot = FirstPictureSnapshot(dir / "shots");
  // Stops here if no snapshot had the mode's size, before pixels are compared.
  ASSERT_EQ(shot.width_px, back.width_px);
  ASSERT_EQ(shot.height_px, back.height_px);
  EXPECT_TRUE(shot.pixels == back.pixels);
  // Of 224,000 pixels both colours must cover more than 1,000, so a blank screen that happens to
  // match cannot pass.
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.end(), kLightGrey), 1000);
  EXPECT_GT(std::count(shot.pixels.begin(), shot.pixels.end(), kBlack), 1000);

  // The program's copy, a two-plane block, reads back as the same screen.
  r = RunImageTool({"to-png", "LUMINOTA.TON", "copy.png", "--mode", "9", "--adapter", "ega64"},
                   dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_TRUE(ReadPicture(dir / "copy.png").pixels == back.pixels);

  // The same picture on more display memory stops at the first capture.
  const auto vga = lum::test::RunLuminota({"--headless", "--type", keys}, dir.path());
  // This run shares the directory with the first, so it comes after LUMINOTA.TON has been measured
  // and read back.
  EXPECT_EQ(vga.exit_code, 4);
  EXPECT_NE(vga.stderr_text.find("Chiamata di funzione non lecita"), std::string::npos);
}

// Both values are plain letters and can serve as case names unchanged; one with a space or a
// hyphen would have to be converted first.
INSTANTIATE_TEST_SUITE_P(Preparations, AdapterRoundTrip, testing::Values("look", "sound"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lum::image
