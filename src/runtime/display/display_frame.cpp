// The screen for presentation: a consistent copy taken under the lock, turned
// into pixels after it is released so drawing is never held up for long.
#include "runtime/display/display.h"
#include "runtime/display/frame_render.h"

namespace lum {

void Display::CopyFrame(Frame& frame) const {
  auto snapshot = std::make_unique<VideoMemory>();
  ScreenModeInfo info;
  {
    std::lock_guard guard(lock_);
    *snapshot = *memory_;
    info = info_;
    frame.palette = palette_;
    frame.version = version_;
    frame.cursor_visible = info_.text();
    frame.cursor_row = cursor_row_;
    frame.cursor_column = cursor_column_;
  }
  RenderFrame(*snapshot, info, frame);
}

}  // namespace lum
