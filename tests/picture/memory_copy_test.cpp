// The copy of the screen: captured into the picture array, saved as
// "LUMINOTA.TON" with the block's length, read back into the array and
// pasted with OR on a cleared screen, it gives the screen pixel for pixel.
#include <gtest/gtest.h>

#include "memory_machine.h"
#include "picture/block.h"
#include "picture/memory_image.h"
#include "support/picture_files.h"

namespace lum {
namespace {

using test::MemoryMachine;
using test::ReadFile;
using test::WriteFile;

// The mask keeps the values in 0 to 255, and LoadedColour turns them into what the mode shows; (3,
// 1) gives 15 + 11 + 2 = 28.
int Pattern(int x, int y) {
  return (x * 5 + y * 11 + (x ^ y)) & 0xFF;
}

struct CopyRow {
  int mode;
  uint32_t file_bytes;  // 7 + PictureBytes
};

// What the screen shows of the picture, packed as a full-screen block.
std::string ExpectedBlock(const CopyRow& r) {
  return test::MakeBlockImage(
      r.mode, test::ModeWidthPx(r.mode), test::ModeHeightPx(r.mode),
      [&](int x, int y) { return test::LoadedColour(r.mode, Pattern(x, y)); });
}

class ScreenCopy : public ::testing::TestWithParam<CopyRow> {};

TEST_P(ScreenCopy, SavedReadBackAndPastedGivesTheScreen) {
  const CopyRow& r = GetParam();
  MemoryMachine m;
  WriteFile(m.dir / "luminota.bsv", test::MakeInputPicture(r.mode, Pattern));
  m.display.SetScreenMode(static_cast<int16_t>(r.mode));
  LoadMemoryImage(m.memory, m.root(), "LUMINOTA.BSV");
  const int max_x = test::ModeWidthPx(r.mode) - 1, max_y = test::ModeHeightPx(r.mode) - 1;
  m.display.SetStartPoint(0, 0);
  CaptureBlock(m.display, m.array, static_cast<Single>(max_x), static_cast<Single>(max_y), 0);
  m.memory.SetMemorySegment(PictureArray::kSegment);
  // The length is 16 bits wide: the largest row, 64011 - 7 = 64004, still fits below 65536.
  SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, static_cast<uint16_t>(r.file_bytes - 7));
  m.memory.SetMemorySegment();

  const std::string copy = ReadFile(m.dir / "LUMINOTA.TON");
  ASSERT_EQ(copy.size(), r.file_bytes);
  EXPECT_EQ(copy.substr(0, 7), test::MakeMemoryImage(PictureArray::kSegment, 0,
                                                     static_cast<uint16_t>(r.file_bytes - 7), ""));
  // Compared as a truth value, so a failure does not print tens of thousands of raw bytes.
  EXPECT_TRUE(copy.substr(7) == ExpectedBlock(r)) << "the raster differs from the picture";

  // The array and then the screen are emptied, so the pixels read at the end have to come from the
  // file.
  std::fill(m.array.data(), m.array.data() + PictureArray::kBytes, 0);
  m.display.ClearScreen(-1);
  m.memory.SetMemorySegment(PictureArray::kSegment);
  LoadMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 1);
  m.memory.SetMemorySegment();
  m.display.ClearScreen(-1);
  m.display.SetStartPoint(0, 0);
  // OR with a cleared screen leaves the pasted colour as it is, since 0 | c = c; pixels still
  // there would mix in.
  PasteBlock(m.display, m.array, 0, static_cast<int16_t>(PasteAction::kOr));
  // Mismatches are counted and reported once, since mode 11 alone has 640 x 480 = 307200 pixels.
  int wrong = 0;
  for (int y = 0; y <= max_y; ++y) {
    for (int x = 0; x <= max_x; ++x) {
      if (m.display.ReadPoint(static_cast<Single>(x), static_cast<Single>(y)) !=
          test::LoadedColour(r.mode, Pattern(x, y)))
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Modes 9 and 12 do not fit here: at 4 bits a pixel their screens take 112000 and 153600 bytes,
// more than a 16-bit length can state.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenCopy,
                         ::testing::Values(CopyRow{1, 16011}, CopyRow{2, 16011}, CopyRow{7, 32011},
                                           CopyRow{8, 64011}, CopyRow{10, 56011},
                                           CopyRow{11, 38411}, CopyRow{13, 64011}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

}  // namespace
}  // namespace lum
