/*
 * Checks how the screen mode is told from the size and place of picture data. Tables of
 * display-memory images and picture blocks go in, and lists of candidate modes come out: `best`
 * for the likeliest, `all` for every one that is possible. ChooseMode then settles on a single
 * mode or throws a ToolError whose text is compared in full.
 */
#include "image/mode_inference.h"

#include <gtest/gtest.h>

#include "image/tool_error.h"

namespace lum::image {
namespace {

TEST(ModeInference, DisplayMemoryBySegmentAndLength) {
  struct Case {
    uint16_t segment, offset;
    size_t bytes;
    std::vector<int> modes;
  };
  // A length that fills a screen exactly names its modes: 640 x 350 at one bit a pixel is 28,000
  // bytes, shared by 9 and 10. Other lengths leave the modes with enough room: 8,000 bytes at
  // offset 8,000 end at 16,000, too far for mode 7. At 0xB800, 17,000 bytes exceed the 16,384
  // there, so nothing fits.
  for (const Case& c :
       {Case{0xA000, 0, 64'000, {13}}, Case{0xA000, 0, 8'000, {7}}, Case{0xA000, 0, 16'000, {8}},
        Case{0xA000, 0, 28'000, {9, 10}}, Case{0xA000, 0, 38'400, {11, 12}},
        Case{0xB800, 0, 16'384, {1, 2}}, Case{0xA000, 0, 40'000, {13}},
        Case{0xA000, 8'000, 8'000, {8, 9, 10, 11, 12, 13}}, Case{0xB800, 0, 17'000, {}},
        Case{0xB000, 0, 100, {}}}) {
    const MemoryImage image{c.segment, c.offset, std::vector<uint8_t>(c.bytes)};
    EXPECT_EQ(ModesForDisplayMemory(image).best, c.modes)
        << c.segment << ":" << c.offset << " " << c.bytes;
  }
}

// Writes the row length and the height low byte first and leaves the rest zero: 2560 becomes 00
// 0A. `bytes` must be at least 4.
std::vector<uint8_t> Block(uint16_t row_bits, uint16_t height, size_t bytes) {
  std::vector<uint8_t> block(bytes);
  block[0] = row_bits & 0xFF;
  block[1] = row_bits >> 8;
  block[2] = height & 0xFF;
  block[3] = height >> 8;
  return block;
}

TEST(ModeInference, BlocksByHeaderAndSize) {
  struct Case {
    uint16_t row_bits, height;
    size_t bytes;
    std::vector<int> modes;
  };
  // Sizes are the 4 header bytes plus the rows. At 640 x 200 a row takes 80 bytes, so one plane
  // makes 16,004 and four make 64,004. The last case has bytes enough, but 201 rows are more than
  // mode 13 shows.
  for (const Case& c :
       {Case{2560, 200, 64'004, {13}}, Case{640, 200, 16'004, {1, 2}}, Case{320, 200, 32'004, {7}},
        Case{640, 200, 64'004, {8}}, Case{640, 350, 56'004, {10}}, Case{640, 480, 38'404, {11}},
        // The left 480 columns of mode 2 (answer 1.5), with the
        // rest of the array behind it: a part of many screens.
        Case{480, 200, 48'004, {1, 2, 8, 9, 10, 11, 12, 13}},
        // One byte short of the 16-colour block.
        Case{640, 200, 64'003, {1, 2}}, Case{0, 200, 64'004, {}}, Case{2560, 201, 65'535, {}}}) {
    EXPECT_EQ(ModesForBlock(Block(c.row_bits, c.height, c.bytes)).best, c.modes)
        << c.row_bits << " x " << c.height;
  }
}

TEST(ModeInference, ASixteenColourTopOfAScreenIsModeEightUnlessToldOtherwise) {
  const ModeCandidates c = ModesForBlock(Block(640, 200, 64'004));
  EXPECT_EQ(c.best, std::vector<int>{8});
  EXPECT_EQ(c.all, (std::vector<int>{1, 2, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(ChooseMode(c, std::nullopt, "F", "it"), 8);
  // A request may name a mode outside `best`, as long as `all` has it.
  EXPECT_EQ(ChooseMode(c, 12, "F", "it"), 12);
}

TEST(ModeInference, ChoosingAMode) {
  EXPECT_EQ(ChooseMode({{13}, {13}}, std::nullopt, "F", "it"), 13);
  EXPECT_EQ(ChooseMode({{1, 2}, {1, 2}}, 2, "F", "it"), 2);
  struct Case {
    ModeCandidates candidates;
    std::optional<int> requested;
    std::string message;
  };
  for (const Case& c :
       {Case{{{1, 2}, {1, 2}},
             std::nullopt,
             "F: the picture block fits mode 1 or 2; say which with --mode"},
        Case{{}, std::nullopt, "F: inconsistent: the picture block fits no mode"},
        Case{{{13}, {7, 13}},
             1,
             "F: inconsistent: the picture block does not fit mode 1 (it fits mode 7 or 13)"},
        Case{{}, 7, "F: inconsistent: the picture block does not fit mode 7"}}) {
    try {
      ChooseMode(c.candidates, c.requested, "F", "the picture block");
      // Reached only if nothing was thrown; the loop still goes on to the other cases.
      ADD_FAILURE() << c.message;
    } catch (const ToolError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace lum::image
