// The rows that blocks and frames move as bytes hold exactly the bits that
// the point primitives read and write, in every layout (the interleaved
// monochrome ones too, which no adapter profile offers).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/display/pixel_ops.h"
#include "runtime/display/screen_modes.h"

namespace lum {
namespace {

// Both results are dereferenced directly, so the adapter name must be known and the adapter must
// offer the mode.
ScreenModeInfo Mode(int mode, const char* adapter) {
  return *ModeInfo(mode, *AdapterFromName(adapter));
}

// One bit a pixel in a single plane, so row_bytes has to be width_px / 8: 720 / 8 = 90 and 640 / 8
// = 80.
ScreenModeInfo Interleaved(int mode, int width_px, int height_px, MemoryLayout layout,
                           int row_bytes) {
  ScreenModeInfo info;
  info.mode = mode;
  info.width_px = width_px;
  info.height_px = height_px;
  info.colours = 2;
  info.bits_per_pixel = 1;
  info.planes = 1;
  info.layout = layout;
  info.row_bytes = row_bytes;
  return info;
}

std::vector<ScreenModeInfo> EveryLayout() {
  std::vector<ScreenModeInfo> modes;
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) modes.push_back(Mode(mode, "vga"));
  modes.push_back(Mode(9, "ega64"));
  modes.push_back(Interleaved(3, 720, 348, MemoryLayout::kMono720x348, 90));
  modes.push_back(Interleaved(4, 640, 400, MemoryLayout::kMono640x400, 80));
  return modes;
}

// Fills all of the memory, not only what a mode shows, so a read from a wrong plane or bank meets
// other random bytes and is likely to differ. The fixed seed makes a failure repeat.
void FillRandom(VideoMemory& m, uint32_t seed) {
  std::mt19937 rng(seed);
  for (auto& plane : m.planes) {
    for (uint8_t& byte : plane) byte = static_cast<uint8_t>(rng());
  }
  for (uint8_t& byte : m.colour) byte = static_cast<uint8_t>(rng());
  for (uint8_t& byte : m.mono) byte = static_cast<uint8_t>(rng());
}

// The colour number of (x, y) as the rows hold it.
int FromRows(const RowLayout& rows, const VideoMemory& m, int x, int y) {
  const int b = rows.bits_per_pixel();
  int colour = 0;
  for (int k = 0; k < rows.planes(); ++k) {
    // Pixels fill a byte from its top bits down. With 2 bits a pixel, x = 5 starts at bit 10: byte
    // 1, shifted right by 8 - 2 - 2 = 4 and masked with 3. Plane k then supplies bit k of the
    // colour; with 8 bits and one plane the byte is the colour itself.
    const int bit = x * b;
    const int bits = (rows.Row(m, y, k)[bit / 8] >> (8 - b - bit % 8)) & ((1 << b) - 1);
    colour |= bits << k;
  }
  return colour;
}

TEST(PixelRows, EveryPixelReadsAsTheRowsHoldIt) {
  for (const ScreenModeInfo& info : EveryLayout()) {
    SCOPED_TRACE("mode " + std::to_string(info.mode) + " colours " + std::to_string(info.colours));
    const PixelOps ops = PixelOpsFor(info);
    const RowLayout rows = RowLayoutFor(info);
    auto m = std::make_unique<VideoMemory>();
    FillRandom(*m, static_cast<uint32_t>(info.mode));
    for (int y = 0; y < info.height_px; ++y) {
      for (int x = 0; x < info.width_px; ++x) {
        ASSERT_EQ(ops.read(*m, x, y), FromRows(rows, *m, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(PixelRows, AWrittenPixelChangesOnlyItsBitsInTheRows) {
  for (const ScreenModeInfo& info : EveryLayout()) {
    SCOPED_TRACE("mode " + std::to_string(info.mode) + " colours " + std::to_string(info.colours));
    const PixelOps ops = PixelOpsFor(info);
    const RowLayout rows = RowLayoutFor(info);
    auto m = std::make_unique<VideoMemory>();
    FillRandom(*m, 99);
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
      const int x = static_cast<int>(rng() % static_cast<uint32_t>(info.width_px));
      const int y = static_cast<int>(rng() % static_cast<uint32_t>(info.height_px));
      const int colour = static_cast<int>(rng() % static_cast<uint32_t>(info.colours));
      // The neighbours are read before the write, as they may share its byte. At the left and
      // right edges both sides of the later comparison use 0, so nothing outside the row is read.
      const int left = x > 0 ? FromRows(rows, *m, x - 1, y) : 0;
      const int right = x + 1 < info.width_px ? FromRows(rows, *m, x + 1, y) : 0;
      ops.write(*m, x, y, colour);
      ASSERT_EQ(FromRows(rows, *m, x, y), colour) << x << "," << y;
      EXPECT_EQ(x > 0 ? FromRows(rows, *m, x - 1, y) : 0, left);
      EXPECT_EQ(x + 1 < info.width_px ? FromRows(rows, *m, x + 1, y) : 0, right);
    }
  }
}

}  // namespace
}  // namespace lum
