// The converter's command end to end: what it writes, and how it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "image/atomic_file.h"
#include "image/picture_reader.h"
#include "image/png_encoder.h"
#include "support/picture_files.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

using test::RunImageTool;
using test::TempDir;

void WritePng(const std::filesystem::path& path, const RgbImage& image) {
  WriteFileAtomically(path, EncodeRgbPng(image));
}

// Counts newline characters, so a last line without one is not counted.
size_t Lines(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

TEST(ImageCommand, ToBsvWritesThePageOfTheMode) {
  TempDir dir;
  WritePng(dir / "photo.png", test::PhotoLikePicture(160, 120));
  struct Case {
    int mode;
    size_t bytes;
    uint16_t segment;
  };
  // The sizes are the 7-byte header plus the page: 320 x 200 = 64000 bytes in mode 13, the full
  // 16384 bytes of both interleaved banks in mode 1, and one bit per pixel in modes 7 (8000) and
  // 12 (38400).
  for (const Case& c : {Case{13, 64'007, 0xA000}, Case{1, 16'391, 0xB800}, Case{7, 8'007, 0xA000},
                        Case{12, 38'407, 0xA000}}) {
    const auto r = RunImageTool(
        {"to-bsv", "photo.png", "out.bsv", "--mode", std::to_string(c.mode)}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
    EXPECT_EQ(r.stderr_text, "");
    EXPECT_EQ(r.stdout_text, "out.bsv: mode " + std::to_string(c.mode) + ", " +
                                 std::to_string(lum::test::ModeWidthPx(c.mode)) + " x " +
                                 std::to_string(lum::test::ModeHeightPx(c.mode)) + " pixels, " +
                                 std::to_string(c.bytes) + " bytes\n");
    const auto bytes = ReadWholeFile(dir / "out.bsv");
    ASSERT_EQ(bytes.size(), c.bytes);
    EXPECT_EQ(bytes[0], 0xFD);
    // The segment is stored low byte first: A000h is 00h, A0h. The shift binds tighter than the
    // or, so no brackets are needed.
    EXPECT_EQ(bytes[1] | bytes[2] << 8, c.segment);
  }
}

TEST(ImageCommand, ModesSaysWhichColoursEachModeCarries) {
  TempDir dir;
  const auto r = RunImageTool({"modes"}, dir.path());
  ASSERT_EQ(r.exit_code, 0);
  // One line for each of the nine supported modes, with no heading.
  EXPECT_EQ(Lines(r.stdout_text), 9u);
  EXPECT_NE(r.stdout_text.find("mode  1  320 x 200    4 colours on screen; a picture: 0 black, "
                               "1 light cyan, 2 light magenta, 3 white\n"),
            std::string::npos);
  EXPECT_NE(r.stdout_text.find("mode 10  640 x 350    4 colours on screen; a picture: 0 black, 3 "),
            std::string::npos);
  EXPECT_NE(r.stdout_text.find("mode 13  320 x 200  256 colours on screen; a picture: all 256"),
            std::string::npos);
  const auto help = RunImageTool({"--help"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.stdout_text.find("usage: luminota-image to-bsv IN OUT --mode M"),
            std::string::npos);
}

struct Refusal {
  // Doubles as the name of the test case, so it may hold nothing but letters, digits and
  // underscores.
  const char* what;
  std::vector<std::string> args;
  // The file is written even for cases that never get to read it, so the folder starts with the
  // same two entries each time.
  std::string input;  // written to "in" first
  std::string message;
};

class BadInput : public testing::TestWithParam<Refusal> {};

// The comparison covers the whole of stderr, so a second line or a stack of messages fails.
// Arguments are relative to the temporary folder, which keeps its random name out of the expected
// text.
TEST_P(BadInput, OneLineExitTwoAndTheOutputUntouched) {
  const Refusal& c = GetParam();
  TempDir dir;
  lum::test::WriteFile(dir / "in", c.input);
  lum::test::WriteFile(dir / "out", "previous");
  const auto r = RunImageTool(c.args, dir.path());
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.stderr_text, "luminota-image: " + c.message + "\n");
  EXPECT_EQ(r.stdout_text, "");
  EXPECT_EQ(lum::test::ReadFile(dir / "out"), "previous");
  // Just "in" and "out" may remain; a third entry would be a leftover of the failed command.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// The two pages serve several cases below. 64000 bytes at A000h fit mode 13 and not mode 12, while
// 16384 bytes at B800h fit modes 1 and 2 alike, which makes the second page ambiguous without
// --mode.
const std::string kMode13Page = lum::test::MakeMemoryImage(0xA000, 0, std::string(64'000, '\x2C'));
const std::string kMode1Page = lum::test::MakeMemoryImage(0xB800, 0, std::string(16'384, '\x1B'));

// Binary inputs are built with an explicit length because their zero bytes would otherwise end the
// string: the three-byte header would shrink to one byte. In the cut page, 30000 bytes less the 7
// of the header leave the 29993 in the message. The 17000 bytes at B800h are more than the 16384
// of a mode 1 or 2 page. The messages are part of the command's behaviour, so rewording one means
// changing it here too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    testing::Values(
        Refusal{"not_a_picture",
                {"to-bsv", "in", "out", "--mode", "13"},
                "plain text\n",
                "in: not a PNG, JPEG, GIF, WebP or BMP picture"},
        Refusal{"missing_picture",
                {"to-bsv", "absent.png", "out", "--mode", "13"},
                "",
                "absent.png: cannot open the picture"},
        Refusal{"unsupported_mode",
                {"to-bsv", "in", "out", "--mode", "4"},
                "",
                "unsupported mode 4 (choose 1, 2, 7, 8, 9, 10, 11, 12 or 13)"},
        Refusal{"shorter_than_header",
                {"to-png", "in", "out"},
                std::string("\xFD\x00\xA0", 3),
                "in: truncated: 3 bytes, shorter than the 7-byte memory-image header"},
        Refusal{"shorter_than_its_length",
                {"to-png", "in", "out"},
                kMode13Page.substr(0, 30'000),
                "in: truncated: the header announces 64000 data bytes, the file holds 29993"},
        Refusal{"ambiguous_mode",
                {"to-png", "in", "out"},
                kMode1Page,
                "in: the display memory fits mode 1 or 2; say which with --mode"},
        Refusal{"wrong_mode",
                {"to-png", "in", "out", "--mode", "12"},
                kMode13Page,
                "in: inconsistent: the display memory does not fit mode 12 (it fits mode 13)"},
        Refusal{"no_mode_fits",
                {"to-png", "in", "out"},
                lum::test::MakeMemoryImage(0xB800, 0, std::string(17'000, '\0')),
                "in: inconsistent: the display memory fits no mode"},
        Refusal{"block_of_no_mode",
                {"to-png", "in", "out"},
                lum::test::MakeMemoryImage(0x2000, 0, std::string("\x00\x0A\xC8\x00", 4)),
                "in: inconsistent: the picture block fits no mode"},
        Refusal{"output_folder_missing",
                {"to-png", "in", "no/such/out.png", "--mode", "13"},
                kMode13Page,
                "no/such/out.png: cannot write (No such file or directory)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ImageCommand, ToPngOfAnInputPictureShowsItsColours) {
  TempDir dir;
  lum::test::WriteFile(dir / "in.bsv", kMode1Page);
  // With --aspect the 200 rows become 240, giving square pixels on a 4:3 picture. Mode 1 must be
  // named because the page fits mode 2 as well.
  const auto r =
      RunImageTool({"to-png", "in.bsv", "out.png", "--mode", "1", "--aspect"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.stderr_text;
  EXPECT_EQ(r.stdout_text, "out.png: mode 1, 320 x 240 pixels\n");
  // 1Bh = colours 0, 1, 2, 3 from the left: black, light cyan, light magenta, white.
  const auto bytes = ReadWholeFile(dir / "out.png");
  // Byte 25 is the colour type in the PNG header: 8 bytes of signature, 8 of chunk length and
  // name, 4 each for width and height, 1 for the bit depth. Type 3 means palette.
  EXPECT_EQ(bytes[25], 3) << "a palette PNG";
  const RgbImage png = ReadPicture(dir / "out.png");
  ASSERT_EQ(png.width_px, 320);
  ASSERT_EQ(png.height_px, 240);
  // The first, a middle and the last row show that the added rows carry the same pattern. Column
  // 319 is the fourth pixel of its byte (319 mod 4 = 3), hence colour 3, white.
  for (int y : {0, 119, 239}) {
    EXPECT_EQ(png.at(0, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(png.at(1, y), (Rgb{0x55, 0xFF, 0xFF}));
    EXPECT_EQ(png.at(2, y), (Rgb{0xFF, 0x55, 0xFF}));
    EXPECT_EQ(png.at(319, y), (Rgb{0xFF, 0xFF, 0xFF}));
  }
}

}  // namespace
}  // namespace lum::image
