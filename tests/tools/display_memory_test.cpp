// Pictures into display memory and back, checked against an independent
// drawing of each mode's layout and against what a loaded byte can show.
#include "image/display_memory.h"

#include <gtest/gtest.h>

#include "image/emulated_screen.h"
#include "image/mode_table.h"
#include "image/tool_error.h"
#include "support/case_name.h"
#include "support/picture_files.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

class EveryMode : public testing::TestWithParam<int> {};

TEST_P(EveryMode, EncodedPageMatchesTheModesLayout) {
  const int mode = GetParam();
  const IndexedPicture picture = test::LoadablePattern(mode);
  const MemoryImage image = EncodeDisplayMemory(picture);
  EXPECT_EQ(image.segment, lum::test::ModeSegment(mode));
  EXPECT_EQ(image.offset, 0);
  EXPECT_EQ(image.data.size(), MemoryOfMode(mode)->page_bytes);
  // The expected bytes are drawn by a separate helper from the same pixels. An error that the
  // encoder and decoder share would cancel out in the round trip below, but shows here.
  const std::string expected =
      lum::test::MakeDisplayMemory(mode, [&](int x, int y) { return picture.at(x, y); });
  // The loop indexes both buffers with one i, so the test must stop here if their sizes differ.
  ASSERT_EQ(image.data.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    // The string holds char, which may be signed; without the cast a byte of 0xFF could compare as
    // -1 against 255.
    ASSERT_EQ(image.data[i], static_cast<uint8_t>(expected[i])) << "byte " << i;
  }
}

TEST_P(EveryMode, DecodingGivesBackEveryPixel) {
  const int mode = GetParam();
  const IndexedPicture picture = test::LoadablePattern(mode);
  const IndexedPicture back = DecodeDisplayMemory(EncodeDisplayMemory(picture), mode, "P");
  EXPECT_EQ(back.width_px, picture.width_px);
  EXPECT_EQ(back.height_px, picture.height_px);
  EXPECT_EQ(back.palette, picture.palette);
  EXPECT_TRUE(back.colours == picture.colours);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, testing::ValuesIn(test::AllModes()),
                         [](const auto& info) {
                           return lum::test::CaseName(info.index, "Mode", info.param);
                         });

TEST(DisplayMemory, LoadableColoursOfEachMode) {
  struct Case {
    int mode;
    std::vector<uint8_t> colours;
  };
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  // Modes 7, 8, 9 and 12 can show just 0 and 15 from a loaded byte, in binary 0000 and 1111, and
  // mode 10 just 0 and 3. Mode 13 can show all 256 numbers.
  for (const Case& c :
       {Case{1, {0, 1, 2, 3}}, Case{2, {0, 1}}, Case{7, {0, 15}}, Case{8, {0, 15}},
        Case{9, {0, 15}}, Case{10, {0, 3}}, Case{11, {0, 1}}, Case{12, {0, 15}}, Case{13, all}}) {
    EmulatedScreen screen(c.mode);
    EXPECT_EQ(screen.LoadableColours(), c.colours) << "mode " << c.mode;
  }
}

TEST(DisplayMemory, StandardColoursOfTheSmallModes) {
  EmulatedScreen mode1(1), mode11(11);
  EXPECT_EQ(
      mode1.Palette(),
      (std::vector<Rgb>{{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}));
  EXPECT_EQ(mode11.Palette(), (std::vector<Rgb>{{0, 0, 0}, {0xFF, 0xFF, 0xFF}}));
}

TEST(DisplayMemory, BytesOutsideTheModesMemoryAreRefused) {
  MemoryImage image{0xB800, 0, std::vector<uint8_t>(10, 0xFF)};
  try {
    DecodeDisplayMemory(image, 13, "X.BSV");
    // Reached only when nothing was thrown; without it, a decoder that accepted these bytes would
    // pass the test.
    FAIL();
  } catch (const ToolError& e) {
    // As a std::string the message is compared by its text; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(e.what()),
              "X.BSV: inconsistent: B800:0000 is not display memory of mode 13");
  }
}

TEST(DisplayMemory, APartialImageLeavesTheRestBlack) {
  // Mode 13 has one byte per pixel and 320 to a row, so offset 320 is x 0 of row 1. The four bytes
  // end at x 3, and the checks look just before and just after them.
  MemoryImage image{0xA000, 320, std::vector<uint8_t>(4, 44)};  // row 1, pixels 0..3
  const IndexedPicture p = DecodeDisplayMemory(image, 13, "P");
  EXPECT_EQ(p.at(0, 0), 0);
  EXPECT_EQ(p.at(0, 1), 44);
  EXPECT_EQ(p.at(3, 1), 44);
  EXPECT_EQ(p.at(4, 1), 0);
}

}  // namespace
}  // namespace lum::image
