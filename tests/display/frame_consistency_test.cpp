// Frames taken by another thread while the program draws: each shows a
// character or a paste whole, never half of one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "display/screen_machine.h"
#include "runtime/display/font.h"

namespace lum {
namespace {

using test::ScreenMachine;

// True when the 8 x 8 cell at (0, 0) of the frame shows the glyph exactly.
bool ShowsGlyph(const Frame& f, uint8_t code) {
  const uint8_t* glyph = Glyph(8, code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int expected = (glyph[y] & (0x80 >> x)) ? 15 : 0;
      if (f.pixels[y * f.width_px + x] != expected) return false;
    }
  }
  return true;
}

TEST(FrameConsistency, AFrameNeverShowsHalfACharacter) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  m.display.DrawChar(1, 1, 'A');
  std::atomic<bool> done{false};
  std::atomic<int> frames{0};
  int torn = 0;
  std::thread presenter([&] {
    Frame f;
    while (!done.load()) {
      m.display.CopyFrame(f);
      ++frames;
      if (!ShowsGlyph(f, 'A') && !ShowsGlyph(f, 'W')) ++torn;
    }
  });
  // Draw until the other thread has looked often, however busy the machine.
  for (int i = 0; i < 20'000 || frames.load() < 200; ++i) {
    m.display.DrawChar(1, 1, i % 2 ? 'A' : 'W');
  }
  done = true;
  presenter.join();
  EXPECT_GE(frames.load(), 200);
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace lum
