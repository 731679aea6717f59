// Display memory as loads reach it: the byte a point lands in, and what a
// byte stored at a segment and offset shows, mode by mode.
#include <gtest/gtest.h>

#include <vector>

#include "display/screen_machine.h"

namespace lum {
namespace {

using test::ScreenMachine;

// (mode, point, segment:offset of its byte, the byte after plotting the
// mode's highest colour on a cleared screen)
struct PointByte {
  int mode, x, y;
  uint16_t segment, offset;
  uint8_t byte;
};

TEST(DisplayMemory, APointLandsInTheByteTheLayoutNames) {
  // In mode 1 even rows start at offset 0 and odd rows at 8192, each 80 bytes long with four
  // pixels to a byte. So (5, 3) lies in the second odd row, 8192 + 80, at byte 5 / 4 = 1, and as
  // the second pixel there it fills bits 5 and 4, 0x30.
  const PointByte cases[] = {
      {1, 0, 0, 0xB800, 0, 0xC0},
      {1, 5, 3, 0xB800, 8192 + 80 + 1, 0x30},
      {1, 319, 199, 0xB800, 8192 + 80 * 99 + 79, 0x03},
      {2, 0, 0, 0xB800, 0, 0x80},
      {2, 9, 2, 0xB800, 80 + 1, 0x40},
      {2, 639, 199, 0xB800, 8192 + 80 * 99 + 79, 0x01},
      {7, 0, 1, 0xA000, 40, 0x80},
      {7, 319, 199, 0xA000, 40 * 199 + 39, 0x01},
      {8, 10, 3, 0xA000, 240 + 1, 0x20},
      {9, 639, 349, 0xA000, 80 * 349 + 79, 0x01},
      {10, 8, 1, 0xA000, 80 + 1, 0x80},
      {11, 17, 479, 0xA000, 80 * 479 + 2, 0x40},
      {12, 639, 479, 0xA000, 80 * 479 + 79, 0x01},
      {13, 5, 2, 0xA000, 645, 0xFF},
      {13, 319, 199, 0xA000, 63999, 0xFF},
  };
  for (const PointByte& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " (" + std::to_string(c.x) + ", " +
                 std::to_string(c.y) + ")");
    // A new machine for each case keeps the memory cleared, so the expected byte holds the plotted
    // point and nothing else.
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    // 255 is above the colour range of the modes other than 13; there the point takes the highest
    // colour instead, such as 3 in mode 1, which gives 0xC0 at (0, 0).
    m.display.PlotPoint(static_cast<float>(c.x), static_cast<float>(c.y), 255);
    EXPECT_EQ(m.display.ReadMemory(c.segment, c.offset), c.byte);
  }
}

// (mode, segment:offset, byte stored, a pixel of that byte and the colour it
// shows)
struct StoredByte {
  int mode;
  uint16_t segment, offset;
  uint8_t byte;
  int x, y, colour;
};

TEST(DisplayMemory, AStoredByteShowsWhatTheLayoutPromises) {
  // 0x1B is 00 01 10 11 in binary, so in mode 1 its four pixels from left to right show colours 0,
  // 1, 2 and 3. In modes 7, 8, 9 and 12 one stored byte reaches all four planes, so a set bit
  // shows colour 15.
  const StoredByte cases[] = {
      {1, 0xB800, 8192 + 1, 0x1B, 4, 1, 0},
      {1, 0xB800, 8192 + 1, 0x1B, 5, 1, 1},
      {1, 0xB800, 8192 + 1, 0x1B, 6, 1, 2},
      {1, 0xB800, 8192 + 1, 0x1B, 7, 1, 3},
      {2, 0xB800, 8192 + 80, 0x81, 0, 3, 1},
      {2, 0xB800, 8192 + 80, 0x81, 1, 3, 0},
      {2, 0xB800, 8192 + 80, 0x81, 7, 3, 1},
      {7, 0xA000, 41, 0x40, 9, 1, 15},
      {7, 0xA000, 41, 0x40, 8, 1, 0},
      {8, 0xA000, 80 * 199, 0x01, 7, 199, 15},
      {9, 0xA000, 80 * 349 + 79, 0x80, 632, 349, 15},
      {12, 0xA000, 80 * 300, 0xFF, 3, 300, 15},
      {10, 0xA000, 81, 0x80, 8, 1, 3},
      {11, 0xA000, 80 * 479 + 79, 0x01, 639, 479, 1},
      {13, 0xA000, 320 * 7 + 3, 0x9C, 3, 7, 0x9C},
  };
  for (const StoredByte& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " offset " + std::to_string(c.offset));
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    EXPECT_TRUE(m.display.WriteMemory(c.segment, c.offset, c.byte));
    EXPECT_EQ(m.display.ReadPoint(static_cast<float>(c.x), static_cast<float>(c.y)), c.colour);
    EXPECT_EQ(m.display.ReadMemory(c.segment, c.offset), c.byte);
  }
}

TEST(DisplayMemory, ALinearAddressIsTheSameWhateverSegmentNamesIt) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  // Segment times 16 plus offset gives the address: 0xA100 * 16 + 5 is 0x1005 past 0xA0000, which
  // is row 12, column 261 at 320 bytes a row.
  EXPECT_TRUE(m.display.WriteMemory(0xA100, 0x0005, 42));  // A1005h = offset 4101
  constexpr int kColumn = 4101 % 320, kRow = 4101 / 320;
  EXPECT_EQ(m.display.ReadPoint(kColumn, kRow), 42);
  EXPECT_EQ(m.display.ReadMemory(0xA000, 4101), 42);
}

TEST(DisplayMemory, EachModeMapsOnlyItsOwnWindow) {
  struct Case {
    int mode;
    uint16_t segment;
    bool mapped;
  };
  const Case cases[] = {{0, 0xB800, true},  {0, 0xA000, false}, {0, 0xB000, false},
                        {1, 0xB800, true},  {1, 0xA000, false}, {2, 0xB000, false},
                        {7, 0xA000, true},  {7, 0xB800, false}, {13, 0xB000, false},
                        {13, 0xA000, true}, {11, 0xB800, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " segment " + std::to_string(c.segment));
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    // An address outside the mode's window is no error: the write returns false and the read gives
    // an empty optional.
    EXPECT_EQ(m.display.WriteMemory(c.segment, 10, 0x41), c.mapped);
    EXPECT_EQ(m.display.ReadMemory(c.segment, 10).has_value(), c.mapped);
  }
}

TEST(DisplayMemory, TheTextScreenIsCharacterAndAttributePairs) {
  ScreenMachine m;
  EXPECT_EQ(m.display.ReadMemory(0xB800, 0), ' ');
  EXPECT_EQ(m.display.ReadMemory(0xB800, 1), 7);
  m.display.DrawChar(2, 3, 'M');
  // Rows and columns count from 1 and a cell takes two bytes: row 2, column 3 is cell 80 + 2 = 82,
  // so its character is at byte 164 and its attribute at 165.
  EXPECT_EQ(m.display.ReadMemory(0xB800, (80 + 2) * 2), 'M');
  EXPECT_EQ(m.display.ReadMemory(0xB800, (80 + 2) * 2 + 1), 7);
  m.display.WriteMemory(0xB800, 160 * 24, 'x');
  EXPECT_EQ(m.display.CharAt(25, 1), 'x');
}

// A range goes in and out under one lock; byte for byte it is what the
// single bytes give, across the edges of the window the mode maps.
TEST(DisplayMemory, ARangeIsWhatItsBytesOneByOneAre) {
  struct Case {
    int mode;
    uint32_t address, count;
  };
  const Case cases[] = {
      {1, 0xB7FF0, 0x40},    // into B800h from below
      {1, 0xBFFF0, 0x20},    // past the end of display memory
      {13, 0xAFFF0, 0x40},   // out of A000h
      {13, 0xA0000, 64000},  // the whole mode 13 screen
      {7, 0xA1000, 300},     // every plane
      {0, 0xB8F00, 0x200},   // the text screen's pairs
      {2, 0xA0000, 0x100},   // nothing mapped there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.address));
    ScreenMachine range, single;
    for (ScreenMachine* m : {&range, &single}) {
      m->display.SetScreenMode(static_cast<int16_t>(c.mode));
    }
    std::vector<uint8_t> bytes(c.count);
    // 37 is odd, so the pattern goes through all 256 byte values before it repeats, and a byte
    // stored a few places off shows up.
    for (uint32_t i = 0; i < c.count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 1);
    uint32_t mapped = 0;
    for (uint32_t i = 0; i < c.count; ++i) {
      const uint32_t a = c.address + i;
      // The linear address is split into segment a / 16 and offset a % 16, 0xB7FFF becoming
      // B7FF:000F, and the returned bool adds 1 for each byte that landed.
      mapped += single.display.WriteMemory(static_cast<uint16_t>(a >> 4),
                                           static_cast<uint16_t>(a & 15), bytes[i]);
    }
    // Taken before the write, since the version must move when at least one byte lands and stay
    // put when none does, as in the mode 2 case.
    const uint64_t version = range.display.FrameVersion();
    EXPECT_EQ(range.display.WriteMemoryBytes(c.address, bytes.data(), c.count), mapped);
    EXPECT_EQ(range.display.FrameVersion() != version, mapped > 0);
    // 0xEE marks the bytes that the range read must leave alone: an unmapped address keeps it here
    // and gives it through value_or below.
    std::vector<uint8_t> back(c.count, 0xEE);
    EXPECT_EQ(range.display.ReadMemoryBytes(c.address, back.data(), c.count), mapped);
    for (uint32_t i = 0; i < c.count; ++i) {
      const uint32_t a = c.address + i;
      const auto one =
          single.display.ReadMemory(static_cast<uint16_t>(a >> 4), static_cast<uint16_t>(a & 15));
      ASSERT_EQ(back[i], one.value_or(0xEE)) << i;
    }
    if (c.mode != 0) {
      EXPECT_EQ(test::Pixels(range.display), test::Pixels(single.display));
    }
  }
}

}  // namespace
}  // namespace lum
