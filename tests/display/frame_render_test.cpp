// A frame turns display memory into pixels a row at a time; the point
// primitives are the reference it is held to: random memory in every mode,
// frame pixel == the colour ReadPoint gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "display/screen_machine.h"

namespace lum {
namespace {

using test::ScreenMachine;

TEST(FrameRender, EveryPixelIsTheColourThePointPrimitivesRead) {
  struct Case {
    const char* adapter;
    int mode;
  };
  const Case cases[] = {{"vga", 1},  {"vga", 2},  {"vga", 7},  {"vga", 8},  {"vga", 9},
                        {"vga", 10}, {"vga", 11}, {"vga", 12}, {"vga", 13}, {"ega64", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " mode " + std::to_string(c.mode));
    ScreenMachine m(c.adapter);
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    std::mt19937 rng(static_cast<uint32_t>(c.mode));
    const ScreenModeInfo& info = m.display.mode();
    m.display.Draw([&] {
      for (int y = 0; y < info.height_px; ++y) {
        for (int x = 0; x < info.width_px; ++x) {
          m.display.SetPixel(x, y, static_cast<int>(rng() % static_cast<uint32_t>(info.colours)));
        }
      }
    });
    Frame frame;
    frame.pixels.assign(7, 99);  // a frame taken before, of another size
    m.display.CopyFrame(frame);
    ASSERT_EQ(frame.width_px, info.width_px);
    ASSERT_EQ(frame.height_px, info.height_px);
    const std::vector<int> expected = test::Pixels(m.display);
    ASSERT_EQ(frame.pixels.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(frame.pixels[i], expected[i]) << i;
  }
}

}  // namespace
}  // namespace lum
