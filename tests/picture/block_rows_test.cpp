// The block operations move whole rows of bytes; the point primitives are
// the reference they are held to, byte for byte: random screens, random
// rectangles on byte boundaries and off them, all five actions, every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "display/screen_machine.h"
#include "picture/block.h"
#include "picture/block_packing.h"
#include "picture/block_raster.h"

namespace lum {
namespace {

using test::ScreenMachine;

struct ModeCase {
  const char* adapter;
  int mode;
};

const ModeCase kModes[] = {{"vga", 1},   {"vga", 2},  {"vga", 7},  {"vga", 8},  {"vga", 9},
                           {"ega64", 9}, {"vga", 10}, {"vga", 11}, {"vga", 12}, {"vga", 13}};

std::string Name(const ModeCase& c) {
  return std::string(c.adapter) + " mode " + std::to_string(c.mode);
}

// Every pixel a colour of the mode, drawn by the point primitives.
void FillRandom(Display& d, uint32_t seed) {
  std::mt19937 rng(seed);
  const ScreenModeInfo& info = d.mode();
  d.Draw([&] {
    for (int y = 0; y < info.height_px; ++y) {
      for (int x = 0; x < info.width_px; ++x) {
        d.SetPixel(x, y, static_cast<int>(rng() % static_cast<uint32_t>(info.colours)));
      }
    }
  });
}

// The bytes of every stored plane row of the screen.
std::vector<uint8_t> ScreenBytes(const Display& d) {
  const ScreenModeInfo& info = d.mode();
  const size_t row = static_cast<size_t>(info.width_px) * info.bits_per_pixel / 8;
  std::vector<uint8_t> out;
  for (int y = 0; y < info.height_px; ++y) {
    for (int k = 0; k < info.planes; ++k) {
      const uint8_t* at = d.PlaneBytes(k) + d.rows().Offset(y);
      out.insert(out.end(), at, at + row);
    }
  }
  return out;
}

int Random(std::mt19937& rng, int below) {
  return static_cast<int>(rng() % static_cast<uint32_t>(below));
}

// A rectangle of the screen whose block fits the array: a third of them
// the whole width, a third with the left edge on a byte boundary, the rest
// anywhere; narrow ones often, so that a row lies within one byte.
BlockRect RandomRect(std::mt19937& rng, const ScreenModeInfo& info) {
  const int per_byte = 8 / info.bits_per_pixel;
  const int kind = Random(rng, 3);
  BlockRect r{};
  r.left = kind == 0 ? 0 : Random(rng, info.width_px);
  if (kind == 1) r.left -= r.left % per_byte;
  const int room = info.width_px - r.left;
  r.width = kind == 0             ? info.width_px
            : Random(rng, 2) == 0 ? 1 + Random(rng, std::min(room, 20))
                                  : 1 + Random(rng, room);
  const BlockPacking p = BlockPacking::Of(info);
  const uint32_t row = p.planes * BlockPacking::PlaneRowBytes(p.Word0(r.width));
  const int fits = static_cast<int>((PictureArray::kBytes - 4) / row);
  r.top = Random(rng, info.height_px);
  r.height = 1 + Random(rng, std::min(info.height_px - r.top, fits));
  return r;
}

// Two screens of one mode with the same random pixels: one for each path.
struct TwinScreens {
  TwinScreens(const ModeCase& c, uint32_t seed) : rows(c.adapter), points(c.adapter) {
    for (ScreenMachine* m : {&rows, &points}) {
      m->display.SetScreenMode(static_cast<int16_t>(c.mode));
      FillRandom(m->display, seed);
    }
  }
  ScreenMachine rows, points;
};

std::string Describe(const BlockRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

TEST(BlockRows, ACaptureHasTheBytesThePointsGive) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(Name(c));
    ScreenMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    FillRandom(m.display, static_cast<uint32_t>(c.mode));
    PictureArray array;
    array.Create();
    const BlockPacking p = BlockPacking::Of(m.display.mode());
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
      const BlockRect r = RandomRect(rng, m.display.mode());
      SCOPED_TRACE(Describe(r));
      const uint32_t size = p.Size(p.Word0(r.width), r.height);
      std::vector<uint8_t> points(size - 4, 0x5A);
      PackPoints(m.display, r, p, points.data());
      std::fill(array.data(), array.data() + PictureArray::kBytes, 0xA5);
      m.display.SetStartPoint(static_cast<int16_t>(r.left), static_cast<int16_t>(r.top));
      CaptureBlock(m.display, array, static_cast<float>(r.left + r.width - 1),
                   static_cast<float>(r.top + r.height - 1), 0);
      const std::vector<uint8_t> rows(array.data() + 4, array.data() + size);
      ASSERT_EQ(rows, points);
      if (size < PictureArray::kBytes) {
        ASSERT_EQ(array.data()[size], 0xA5);  // nothing behind the block
      }
    }
  }
}

// A block as a load may bring it: any raster bytes, tail bits included, and
// in the 2- and 8-bit modes a word0 that is no whole number of pixels.
struct RandomBlock {
  uint16_t word0 = 0;
  BlockRect at{};
};

RandomBlock PlaceRandomBlock(std::mt19937& rng, const ScreenModeInfo& info, PictureArray& array) {
  const BlockPacking p = BlockPacking::Of(info);
  RandomBlock b;
  b.at = RandomRect(rng, info);
  b.word0 = static_cast<uint16_t>(p.Word0(b.at.width) + Random(rng, p.bits_per_pixel));
  const uint32_t size = p.Size(b.word0, b.at.height);
  if (size > PictureArray::kBytes) {
    b.word0 = static_cast<uint16_t>(p.Word0(b.at.width));  // the extra bits cost a byte too many
  }
  WriteWord(array.data(), b.word0);
  WriteWord(array.data() + 2, static_cast<uint16_t>(b.at.height));
  for (uint32_t i = 4; i < p.Size(b.word0, b.at.height); ++i) {
    array.data()[i] = static_cast<uint8_t>(rng());
  }
  return b;
}

TEST(BlockRows, APasteChangesTheBytesThePointsChange) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(Name(c));
    TwinScreens twins(c, static_cast<uint32_t>(c.mode) + 100);
    Display& rows = twins.rows.display;
    Display& points = twins.points.display;
    PictureArray array;
    array.Create();
    const BlockPacking p = BlockPacking::Of(rows.mode());
    std::mt19937 rng(11);
    for (int i = 0; i < 60; ++i) {
      const RandomBlock b = PlaceRandomBlock(rng, rows.mode(), array);
      const auto action = static_cast<PasteAction>(i % 5);
      SCOPED_TRACE(Describe(b.at) + " word0 " + std::to_string(b.word0) + " action " +
                   std::to_string(i % 5));
      rows.SetStartPoint(static_cast<int16_t>(b.at.left), static_cast<int16_t>(b.at.top));
      PasteBlock(rows, array, 0, static_cast<int16_t>(action));
      points.Draw([&] {
        UnpackPoints(points, b.at, p, BlockPacking::PlaneRowBytes(b.word0), array.data() + 4,
                     action);
      });
      ASSERT_EQ(ScreenBytes(rows), ScreenBytes(points));
    }
    EXPECT_EQ(test::Pixels(rows), test::Pixels(points));
  }
}

// The row path on its own, without the checks of the operations around it:
// every byte of the raster written, and the screen beside the rectangle
// left alone by all five actions.
TEST(BlockRows, TheRowPathWritesEveryRasterByteAndOnlyTheRectangle) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(Name(c));
    TwinScreens twins(c, static_cast<uint32_t>(c.mode) + 200);
    Display& rows = twins.rows.display;
    Display& points = twins.points.display;
    const BlockPacking p = BlockPacking::Of(rows.mode());
    std::mt19937 rng(13);
    for (int i = 0; i < 40; ++i) {
      const BlockRect r = RandomRect(rng, rows.mode());
      SCOPED_TRACE(Describe(r));
      const uint32_t bytes = p.Size(p.Word0(r.width), r.height) - 4;
      std::vector<uint8_t> by_rows(bytes, 0xA5), by_points(bytes, 0x5A);
      PackRows(rows, r, p, by_rows.data());
      PackPoints(points, r, p, by_points.data());
      ASSERT_EQ(by_rows, by_points);
      // Back with another action at the same place.
      const auto action = static_cast<PasteAction>(i % 5);
      const uint32_t row_bytes = BlockPacking::PlaneRowBytes(p.Word0(r.width));
      std::vector<uint8_t> raster(bytes);
      for (uint8_t& byte : raster) byte = static_cast<uint8_t>(rng());
      rows.Draw([&] { UnpackRows(rows, r, p, row_bytes, raster.data(), action); });
      points.Draw([&] { UnpackPoints(points, r, p, row_bytes, raster.data(), action); });
      ASSERT_EQ(ScreenBytes(rows), ScreenBytes(points));
    }
  }
}

}  // namespace
}  // namespace lum
