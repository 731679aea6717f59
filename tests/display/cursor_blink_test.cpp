// The entry cursor block of the graphics screens in the frames: shown while
// it stands unchanged, with the pixels under it for the window's blink;
// display memory and snapshots always hold it as drawn.
#include <gtest/gtest.h>

#include "display/screen_machine.h"
#include "runtime/display/frame_render.h"

namespace lum {
namespace {

using test::ScreenMachine;

Frame Copied(const Display& d) {
  Frame f;
  d.CopyFrame(f);
  return f;
}

TEST(CursorBlink, TheBlockBlinksOffToThePixelsUnderItInEveryGraphicsMode) {
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) {
    for (bool lower_half : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (lower_half ? " lower half" : " whole cell"));
      ScreenMachine m;
      m.display.SetScreenMode(static_cast<int16_t>(mode));
      test::FillPattern(m.display, 5);
      const Frame without = Copied(m.display);
      EXPECT_FALSE(without.cursor_block);
      m.display.XorCursorBlock(3, 4, lower_half);
      Frame with = Copied(m.display);
      ASSERT_TRUE(with.cursor_block);
      const int cell = m.display.mode().cell_height_px;
      const CursorBlockArea& area = *with.cursor_block;
      EXPECT_EQ(area.x_px, 24);
      EXPECT_EQ(area.y_px, 2 * cell + (lower_half ? cell / 2 : 0));
      EXPECT_EQ(area.width_px, 8);
      EXPECT_EQ(area.y_px + area.height_px, 3 * cell);
      EXPECT_TRUE(area.shown);
      // The frame shows the memory, block and all, as snapshots do.
      const auto memory = test::Pixels(m.display);
      ASSERT_EQ(with.pixels.size(), memory.size());
      EXPECT_TRUE(std::equal(memory.begin(), memory.end(), with.pixels.begin()));
      EXPECT_NE(with.pixels, without.pixels);
      const auto shown = with.pixels;
      ShowCursorBlock(with, false);
      EXPECT_EQ(with.pixels, without.pixels);
      ShowCursorBlock(with, false);  // off stays off
      EXPECT_EQ(with.pixels, without.pixels);
      ShowCursorBlock(with, true);
      EXPECT_EQ(with.pixels, shown);
    }
  }
}

TEST(CursorBlink, NoBlockOnceRemovedOrDrawnOverOrOnTheTextScreen) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  m.display.XorCursorBlock(2, 2, false);
  ASSERT_TRUE(Copied(m.display).cursor_block);
  m.display.XorCursorBlock(2, 2, false);
  EXPECT_FALSE(Copied(m.display).cursor_block);

  // Shown again and moved on: the new place blinks.
  m.display.XorCursorBlock(2, 2, false);
  m.display.XorCursorBlock(2, 2, false);
  m.display.DrawChar(2, 2, 'x');
  m.display.XorCursorBlock(2, 3, true);
  const Frame moved = Copied(m.display);
  ASSERT_TRUE(moved.cursor_block);
  EXPECT_EQ(moved.cursor_block->x_px, 16);

  // Anything drawn after the block: the frame no longer vouches for it.
  m.display.DrawChar(10, 10, 'y');
  EXPECT_FALSE(Copied(m.display).cursor_block);

  // A block left over from before a mode change is forgotten, and the first
  // block of the new mode blinks even in the same cell.
  m.display.XorCursorBlock(5, 5, false);
  m.display.SetScreenMode(1);
  EXPECT_FALSE(Copied(m.display).cursor_block);
  m.display.XorCursorBlock(5, 5, false);
  EXPECT_TRUE(Copied(m.display).cursor_block);

  m.display.SetScreenMode(0);
  m.display.XorCursorBlock(5, 5, false);
  EXPECT_FALSE(Copied(m.display).cursor_block);
}

TEST(CursorBlink, AFrameWithoutABlockIsLeftAsItIs) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  test::FillPattern(m.display);
  Frame f = Copied(m.display);
  const auto pixels = f.pixels;
  ShowCursorBlock(f, false);
  EXPECT_EQ(f.pixels, pixels);
}

}  // namespace
}  // namespace lum
