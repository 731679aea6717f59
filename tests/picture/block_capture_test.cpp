// Capturing screen rectangles into the picture array: sizes and headers of
// every mode, the packing of the bits, and the refusals that write nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/screen_machine.h"
#include "picture/block.h"
#include "picture/block_packing.h"

namespace lum {
namespace {

using test::RaisedError;
using test::ScreenMachine;

// A screen machine whose picture array already exists, so a test only has to choose a mode and
// draw.
struct BlockMachine : ScreenMachine {
  explicit BlockMachine(const std::string& adapter = "vga") : ScreenMachine(adapter) {
    array.Create();
  }
  std::vector<uint8_t> Bytes() const {
    return std::vector<uint8_t>(array.data(), array.data() + PictureArray::kBytes);
  }
  // The first corner travels as the display's pending start point and only the second is an
  // argument, so the two calls belong together. Both corners are inclusive, and start counts
  // 4-byte elements of the array, not bytes.
  void Capture(int x1, int y1, int x2, int y2, int32_t start = 0) {
    display.SetStartPoint(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    CaptureBlock(display, array, static_cast<float>(x2), static_cast<float>(y2), start);
  }
  PictureArray array;
};

// word0 is the width in bits of one plane's row, and size is the 4-byte header plus planes x row
// bytes x height. Mode 7 has 320 / 8 = 40 bytes in each of 4 planes, so 40 x 4 x 200 + 4 = 32,004;
// mode 13 has 8 bits a pixel, so word0 is 320 x 8 = 2,560.
struct FullScreen {
  const char* adapter;
  int mode;
  uint16_t word0, height;
  uint32_t size;
};

TEST(BlockCapture, AFullScreenHasTheSizeAndHeaderOfItsMode) {
  const FullScreen cases[] = {
      {"vga", 1, 640, 200, 16'004},  {"vga", 2, 640, 200, 16'004},    {"vga", 7, 320, 200, 32'004},
      {"vga", 8, 640, 200, 64'004},  {"ega64", 9, 640, 350, 56'004},  {"vga", 10, 640, 350, 56'004},
      {"vga", 11, 640, 480, 38'404}, {"vga", 13, 2'560, 200, 64'004},
  };
  for (const FullScreen& c : cases) {
    SCOPED_TRACE(c.mode);
    BlockMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    test::FillPattern(m.display);
    // A known filler makes it visible where the block ends.
    std::memset(m.array.data(), 0xA5, PictureArray::kBytes);
    m.Capture(0, 0, m.display.mode().width_px - 1, m.display.mode().height_px - 1);
    EXPECT_EQ(ReadWord(m.array.data()), c.word0);
    EXPECT_EQ(ReadWord(m.array.data() + 2), c.height);
    // Everything behind the block stays as it was.
    const auto bytes = m.Bytes();
    // The last byte of the block must have lost the filler, or a capture that stopped short would
    // pass the loop below.
    EXPECT_NE(bytes[c.size - 1], 0xA5);
    for (uint32_t i = c.size; i < PictureArray::kBytes; ++i) ASSERT_EQ(bytes[i], 0xA5) << i;
  }
}

TEST(BlockCapture, SixteenColourModeNineDoesNotFitAndLeavesTheArrayAlone) {
  BlockMachine m("vga");
  m.display.SetScreenMode(9);
  test::FillPattern(m.display);
  for (uint32_t i = 0; i < PictureArray::kBytes; ++i) m.array.data()[i] = static_cast<uint8_t>(i);
  const auto before = m.Bytes();
  // Four planes of 80 bytes by 350 rows need 112,004 bytes with the header, and the array has
  // 65,536. The size must be checked before the header is written, as the comparison covers the
  // whole array.
  EXPECT_EQ(RaisedError([&] { m.Capture(0, 0, 639, 349); }), 5);
  EXPECT_EQ(m.Bytes(), before);
  // The top 200 rows of mode 12 fit.
  m.display.SetScreenMode(12);
  m.Capture(0, 0, 639, 199);
  EXPECT_EQ(ReadWord(m.array.data() + 2), 200);
}

TEST(BlockCapture, ThreePixelsOfModeTwoFillTheTopBitsOfOneByte) {
  BlockMachine m;
  m.display.SetScreenMode(2);
  // Columns 4 and 8 are lit just outside the captured 5 to 7, so a neighbour leaking into the
  // block would show. Inside, the pixels are 1, 0, 1, which gives the top bits 101 and zeros
  // below.
  for (int x : {4, 5, 7, 8}) m.display.PlotPoint(static_cast<float>(x), 0, 1);
  std::memset(m.array.data(), 0xFF, 8);
  m.Capture(5, 0, 7, 0);
  EXPECT_EQ(ReadWord(m.array.data()), 3);
  EXPECT_EQ(ReadWord(m.array.data() + 2), 1);
  EXPECT_EQ(m.array.data()[4], 0b1010'0000);
  EXPECT_EQ(m.array.data()[5], 0xFF);  // one raster byte only
}

// Packing of one row of colours 0..n in a mode: b bits a pixel, P planes.
TEST(BlockCapture, EachModePacksItsPlanesInOrder) {
  struct Case {
    const char* adapter;
    int mode;
    std::vector<int> colours;
    std::vector<uint8_t> raster;
  };
  // In mode 1 the colours 3, 2, 1 become 11 10 01 and two zero bits of padding. In the planar
  // modes plane 0 comes first and holds bit 0 of each colour: for 1, 2, 4, 8, 15 that is 1, 0, 0,
  // 0, 1, or 0b1000'1000. The nine pixels of mode 11 spill into a second byte.
  const Case cases[] = {
      {"vga", 1, {3, 2, 1}, {0b1110'0100}},
      {"vga", 13, {7, 200}, {7, 200}},
      {"vga", 7, {1, 2, 4, 8, 15}, {0b1000'1000, 0b0100'1000, 0b0010'1000, 0b0001'1000}},
      {"vga", 10, {1, 2, 3}, {0b1010'0000, 0b0110'0000}},
      {"ega64", 9, {3, 0, 2}, {0b1000'0000, 0b1010'0000}},
      {"vga", 11, {1, 0, 0, 0, 0, 0, 0, 0, 1}, {0x80, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    BlockMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    // Starting at column 3 puts the row off a byte boundary in the modes that share bytes, so the
    // capture has to shift the bits to the top.
    for (size_t x = 0; x < c.colours.size(); ++x) {
      m.display.PlotPoint(static_cast<float>(x + 3), 1, static_cast<int16_t>(c.colours[x]));
    }
    m.Capture(3, 1, static_cast<int>(c.colours.size()) + 2, 1);
    const std::vector<uint8_t> raster(m.array.data() + 4, m.array.data() + 4 + c.raster.size());
    EXPECT_EQ(raster, c.raster);
  }
}

TEST(BlockCapture, CornersInAnyOrderGiveTheSameBytes) {
  for (int mode : {1, 2, 8, 13}) {
    SCOPED_TRACE(mode);
    BlockMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    test::FillPattern(m.display);
    m.Capture(10, 20, 30, 25);
    const auto straight = m.Bytes();
    for (auto [x1, y1, x2, y2] : {std::array{30, 25, 10, 20}, {30, 20, 10, 25}, {10, 25, 30, 20}}) {
      // Clearing first keeps the bytes of the previous capture from passing for those of this one.
      std::memset(m.array.data(), 0, PictureArray::kBytes);
      m.Capture(x1, y1, x2, y2);
      EXPECT_EQ(m.Bytes(), straight);
    }
  }
}

TEST(BlockCapture, TheScreenStaysAndTheLastPointIsTheSecondCorner) {
  BlockMachine m;
  m.display.SetScreenMode(7);
  test::FillPattern(m.display);
  const auto before = test::Pixels(m.display);
  m.Capture(40, 30, 12, 5);
  EXPECT_EQ(test::Pixels(m.display), before);
  // The last point is the corner given second, even though it is the upper left one here.
  EXPECT_EQ(m.display.last_point(), std::make_pair(12, 5));
  // No start point pending now: the last point is the first corner.
  CaptureBlock(m.display, m.array, 13, 5, 0);
  // From (12, 5) to (13, 5) is two pixels at one bit each in a plane.
  EXPECT_EQ(ReadWord(m.array.data()), 2);
}

TEST(BlockCapture, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    int mode, x1, y1, x2, y2;
    int32_t start;
    int error;
  };
  // A bad rectangle or too little room raises 5, a start outside the array 9. In the last case
  // 4,000 elements are left, or 16,000 bytes, and the mode 1 screen needs 16,004.
  const Case cases[] = {
      {"text screen", 0, 0, 0, 10, 10, 0, 5},
      {"past the right edge", 13, 0, 0, 320, 199, 0, 5},
      {"past the bottom", 13, 0, 0, 319, 200, 0, 5},
      {"a negative corner", 13, -1, 0, 10, 10, 0, 5},
      {"1.2 as the mode: 384 columns in mode 1", 1, 0, 0, 383, 199, 0, 5},
      {"start before the array", 13, 0, 0, 1, 1, -1, 9},
      {"start after the array", 13, 0, 0, 1, 1, 16'384, 9},
      {"more than fits from the start", 1, 0, 0, 319, 199, 16'384 - 4000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    const auto before = m.Bytes();
    EXPECT_EQ(RaisedError([&] { m.Capture(c.x1, c.y1, c.x2, c.y2, c.start); }), c.error);
    EXPECT_EQ(m.Bytes(), before);
  }
}

TEST(BlockCapture, ABlockEndingAtTheArraysLastByteFits) {
  BlockMachine m;
  m.display.SetScreenMode(13);
  // 4 + 3 x 4 = 16 bytes: the last four elements.
  m.Capture(0, 0, 3, 2, 16'384 - 4);
  EXPECT_EQ(ReadWord(m.array.data() + PictureArray::kBytes - 16), 32);
  // One column more makes 4 + 3 x 5 = 19 bytes, three past the end.
  EXPECT_EQ(RaisedError([&] { m.Capture(0, 0, 4, 2, 16'384 - 4); }), 5);
}

TEST(BlockCapture, WithoutAnArrayThereIsNoSpace) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  // Create is never called on this array. Even start 0 then raises 5, not the 9 of a start out of
  // range.
  PictureArray none;
  m.display.SetStartPoint(0, 0);
  EXPECT_EQ(RaisedError([&] { CaptureBlock(m.display, none, 1, 1, 0); }), 5);
}

}  // namespace
}  // namespace lum
