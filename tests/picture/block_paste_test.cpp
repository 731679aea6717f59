// Pasting blocks back: every mode reproduces its screen, the five actions,
// the bits of neighbouring pixels left alone, and the refusals that draw
// nothing.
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

// Captures always go to the start of the array here, while a paste may name another element to
// read its header from.
struct PasteMachine : ScreenMachine {
  explicit PasteMachine(const std::string& adapter = "vga") : ScreenMachine(adapter) {
    array.Create();
  }
  void Capture(int x1, int y1, int x2, int y2) {
    display.SetStartPoint(static_cast<int16_t>(x1), static_cast<int16_t>(y1));
    CaptureBlock(display, array, static_cast<float>(x2), static_cast<float>(y2), 0);
  }
  // The start point is the upper left corner of the paste; the size comes from the block's header.
  // The action goes in as a plain number because PasteBlock checks its range itself.
  void Paste(int x, int y, PasteAction action, int32_t start = 0) {
    display.SetStartPoint(static_cast<int16_t>(x), static_cast<int16_t>(y));
    PasteBlock(display, array, start, static_cast<int16_t>(action));
  }
  PictureArray array;
};

struct ModeCase {
  const char* adapter;
  int mode;
  int rows;  // captured rows: the whole screen where it fits the array
};

// Mode 9 appears twice because the adapter changes its packing: with two planes all 350 rows take
// 56,004 bytes, with four they would take 112,004. Mode 12 stops at 200 rows, 64,004 bytes, for
// the same reason.
const ModeCase kModes[] = {{"vga", 1, 200},   {"vga", 2, 200}, {"vga", 7, 200},  {"vga", 8, 200},
                           {"ega64", 9, 350}, {"vga", 9, 100}, {"vga", 10, 350}, {"vga", 11, 480},
                           {"vga", 12, 200},  {"vga", 13, 200}};

TEST(BlockPaste, APastedCaptureReproducesTheScreenInEveryMode) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    PasteMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    test::FillPattern(m.display);
    const auto picture = test::Pixels(m.display);
    m.Capture(0, 0, m.display.mode().width_px - 1, c.rows - 1);
    m.display.ClearScreen(-1);
    // OR reproduces the picture only over colour 0, so the screen has to be cleared first.
    m.Paste(0, 0, PasteAction::kOr);
    const size_t captured = static_cast<size_t>(m.display.mode().width_px) * c.rows;
    const auto pasted = test::Pixels(m.display);
    for (size_t i = 0; i < pasted.size(); ++i) {
      // Rows below the captured ones must still be clear, which shows that the paste stops at the
      // block's height.
      ASSERT_EQ(pasted[i], i < captured ? picture[i] : 0) << i;
    }
    EXPECT_EQ(m.display.last_point(), std::make_pair(0, 0));
  }
}

TEST(BlockPaste, ExclusiveOrTwiceLeavesTheScreenAsItWas) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    PasteMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    test::FillPattern(m.display);
    m.Capture(0, 0, m.display.mode().width_px - 1, c.rows - 1);
    // A second pattern makes the screen differ from the block; over its own picture XOR would just
    // give zeros.
    test::FillPattern(m.display, 5);
    const auto before = test::Pixels(m.display);
    m.Paste(0, 0, PasteAction::kXor);
    // Without this check a paste that did nothing would pass the test.
    EXPECT_NE(test::Pixels(m.display), before);
    m.Paste(0, 0, PasteAction::kXor);
    EXPECT_EQ(test::Pixels(m.display), before);
  }
}

TEST(BlockPaste, TheFiveActionsCombineTheColourBits) {
  struct Case {
    int mode, screen, block;
    int expected[5];  // OR, AND, inverse copy, copy, XOR
  };
  // The inverse copy flips only the bits a pixel has: 0b0110 becomes 0b1001 in the four bits of
  // mode 7, and 0b10 becomes 0b01 in the two of mode 1. Screen and block differ in each case, so
  // that the actions can be told apart.
  const Case cases[] = {
      {7, 0b1010, 0b0110, {0b1110, 0b0010, 0b1001, 0b0110, 0b1100}},
      {13, 0xF0, 0x3C, {0xFC, 0x30, 0xC3, 0x3C, 0xCC}},
      {1, 0b01, 0b10, {0b11, 0b00, 0b01, 0b10, 0b11}},
      {10, 0b11, 0b01, {0b11, 0b01, 0b10, 0b01, 0b10}},
      {2, 1, 0, {1, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // The loop number is both the action's value and the column of expected, so the table depends
    // on the order of PasteAction.
    for (int action = 0; action < 5; ++action) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " action " + std::to_string(action));
      PasteMachine m;
      m.display.SetScreenMode(static_cast<int16_t>(c.mode));
      m.display.PlotPoint(0, 0, static_cast<int16_t>(c.block));
      m.Capture(0, 0, 0, 0);
      // Column 9 is the second pixel of its byte in the one-bit and planar modes, so the block's
      // top bit has to be shifted before it is combined.
      m.display.PlotPoint(9, 4, static_cast<int16_t>(c.screen));
      m.Paste(9, 4, static_cast<PasteAction>(action));
      EXPECT_EQ(m.display.ReadPoint(9, 4), c.expected[action]);
    }
  }
}

TEST(BlockPaste, PixelsBesideTheBlockKeepTheirBitsInSharedBytes) {
  // In these modes several pixels share a byte, so a paste off the boundary must mask the bits it
  // does not own.
  for (int mode : {1, 2, 8, 11}) {
    SCOPED_TRACE(mode);
    PasteMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    test::FillPattern(m.display);
    // Taken at column 2 and pasted at column 5, the pixels land at other bit positions than they
    // came from.
    m.Capture(2, 2, 4, 3);  // 3 x 2, packed from the top of the byte
    test::FillPattern(m.display, 11);
    auto expected = test::Pixels(m.display);
    const int w = m.display.mode().width_px;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // The expected screen is the second pattern with six pixels of the first put in, worked
        // out from the pattern and not from the array.
        expected[(6 + y) * w + 5 + x] = test::PatternColour(2 + x, 2 + y, m.display.mode().colours);
      }
    }
    m.Paste(5, 6, PasteAction::kCopy);
    EXPECT_EQ(test::Pixels(m.display), expected);
  }
}

TEST(BlockPaste, OnePixelTooFarRightOrDownIsRefusedAndDrawsNothing) {
  for (int mode : {1, 2, 7, 13}) {
    SCOPED_TRACE(mode);
    PasteMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    test::FillPattern(m.display);
    const int w = m.display.mode().width_px, h = m.display.mode().height_px;
    m.Capture(0, 0, 9, 9);
    test::FillPattern(m.display, 3);
    const auto before = test::Pixels(m.display);
    // The block is 10 wide, so from w - 9 its last column would be w, one past the edge.
    EXPECT_EQ(RaisedError([&] { m.Paste(w - 9, 0, PasteAction::kCopy); }), 5);
    EXPECT_EQ(RaisedError([&] { m.Paste(0, h - 9, PasteAction::kCopy); }), 5);
    EXPECT_EQ(RaisedError([&] { m.Paste(-1, 0, PasteAction::kCopy); }), 5);
    EXPECT_EQ(test::Pixels(m.display), before);
    m.Paste(w - 10, h - 10, PasteAction::kCopy);  // just fits
    EXPECT_EQ(m.display.ReadPoint(static_cast<float>(w - 10), static_cast<float>(h - 10)),
              test::PatternColour(0, 0, m.display.mode().colours));
  }
}

TEST(BlockPaste, ABlockIsReadWithThePackingOfTheCurrentMode) {
  PasteMachine m;
  m.display.SetScreenMode(13);
  m.Capture(0, 0, 319, 199);
  m.display.SetScreenMode(1);
  // The header keeps mode 13's word0 of 2,560 bits, which mode 1 divides by its 2 bits a pixel.
  EXPECT_EQ(RaisedError([&] { m.Paste(0, 0, PasteAction::kOr); }), 5);  // 1,280 pixels wide

  // A mode 2 block of 16 pixels reads in mode 1 as 8 two-bit pixels.
  m.display.SetScreenMode(2);
  // Alternating 0 and 1 packs into bytes of 0b0101'0101, and each pair of bits 01 reads as colour
  // 1 in mode 1.
  for (int x = 0; x < 16; ++x)
    m.display.PlotPoint(static_cast<float>(x), 0, static_cast<int16_t>(x % 2));
  m.Capture(0, 0, 15, 0);
  m.display.SetScreenMode(1);
  m.Paste(0, 0, PasteAction::kCopy);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(m.display.ReadPoint(static_cast<float>(x), 0), 1) << x;
  // word0 is 16 bits, so the block ends after pixel 7 and the next one stays clear.
  EXPECT_EQ(m.display.ReadPoint(8, 0), 0);
}

TEST(BlockPaste, RefusalsDrawNothing) {
  struct Case {
    const char* what;
    uint16_t word0, height;
    int32_t start;
    int16_t action;
    int error;
  };
  // Headers are written by hand, since a capture would not produce these. The oversized one claims
  // 64,004 bytes from element 16,000, where only 384 elements, or 1,536 bytes, remain.
  const Case cases[] = {
      {"no width", 0, 5, 0, 0, 5},
      {"no height", 80, 0, 0, 0, 5},
      {"narrower than one pixel", 7, 5, 0, 0, 5},  // mode 13: word0 / 8 = 0
      {"a header claiming more than the array holds", 2'560, 200, 16'000, 0, 5},
      {"an action past XOR", 80, 5, 0, 5, 5},
      {"a negative action", 80, 5, 0, -1, 5},
      {"start before the array", 80, 5, -1, 0, 9},
      {"start after the array", 80, 5, 16'384, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PasteMachine m;
    m.display.SetScreenMode(13);
    test::FillPattern(m.display);
    const auto before = test::Pixels(m.display);
    // For a start outside the array the test itself would write out of bounds, so those cases get
    // no header.
    if (c.start >= 0 && c.start < 16'384) {
      WriteWord(m.array.data() + 4 * static_cast<ptrdiff_t>(c.start), c.word0);
      WriteWord(m.array.data() + 4 * static_cast<ptrdiff_t>(c.start) + 2, c.height);
    }
    EXPECT_EQ(RaisedError([&] {
                m.display.SetStartPoint(0, 0);
                PasteBlock(m.display, m.array, c.start, c.action);
              }),
              c.error);
    // Compared after each refusal, so a paste that drew some rows before raising would fail.
    EXPECT_EQ(test::Pixels(m.display), before);
  }
}

TEST(BlockPaste, TheTextScreenRefusesCaptureAndPaste) {
  // No mode is set, so the machine is still on its text screen.
  PasteMachine m;
  m.display.SetStartPoint(0, 0);
  EXPECT_EQ(RaisedError([&] { PasteBlock(m.display, m.array, 0, 0); }), 5);
  m.display.SetStartPoint(0, 0);
  EXPECT_EQ(RaisedError([&] { CaptureBlock(m.display, m.array, 10, 10, 0); }), 5);
}

}  // namespace
}  // namespace lum
