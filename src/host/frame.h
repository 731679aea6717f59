#pragma once
// What leaves the machine to be shown: plain frames, and the source that
// hands them out. The window, the snapshots and any recorder read frames
// through FrameSource alone and include no device header.
//
//   Display --FrameSource--> { window presenter, snapshots, recorders }
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/rgb.h"

namespace lum {

using Palette = std::array<Rgb, 256>;

// The entry cursor block of a graphics screen in a frame: its pixels, and
// the same pixels in the other state (without the block while it is shown).
struct CursorBlockArea {
  int x_px = 0, y_px = 0, width_px = 0, height_px = 0;
  bool shown = true;
  std::vector<uint8_t> other;  // width × height
};

// The screen as the user sees it: one palette index per pixel. The text
// screen comes as the pixels of its 8 x 16 character cells.
struct Frame {
  int mode = 0;
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> pixels;  // width × height
  Palette palette{};
  uint64_t version = 0;         // changes whenever the screen changes
  bool cursor_visible = false;  // the text screen's blinking cursor
  int cursor_row = 1, cursor_column = 1;
  // A graphics screen's entry cursor block, while nothing has been drawn
  // since it was: the window blinks it as the text screen's cursor blinks.
  std::optional<CursorBlockArea> cursor_block;
};

// Puts the frame's cursor block into its pixels or takes it out (nothing
// without a block). The window's blink; snapshots keep the block shown.
void ShowCursorBlock(Frame& frame, bool shown);

// Any thread may ask.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Copies a consistent frame: never a change half done.
  virtual void CopyFrame(Frame& frame) const = 0;
  // The version CopyFrame would give, without copying anything.
  virtual uint64_t FrameVersion() const = 0;
};

}  // namespace lum
