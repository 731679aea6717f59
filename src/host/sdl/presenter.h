#pragma once
// Shows the emulated screen in the window: a consistent snapshot of the
// display at the display's own refresh rate, drawn again only where it
// changed or the text cursor blinked, kept whole and centred in the
// window's real drawable size. The picture goes straight into the window's
// surface and only its changed rows go to the display, so a blinking
// cursor costs next to nothing.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "host/frontend/picture_scaler.h"

namespace lum {

class Presenter {
 public:
  // The text cursor and the cursor block are on for 8 frames, off for 8.
  static constexpr int kBlinkFrames = 8;

  Presenter(SDL_Window* window, PictureFilter filter);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Refresh number `frame` of the display: copies the screen and draws it
  // when something changed. True when the screen or the window had changed
  // (not for a blink alone).
  bool Refresh(const FrameSource& screen, uint64_t frame);
  // The window's drawable size or state changed: the next refresh lays the
  // picture out again in `width_px` x `height_px` and draws.
  void WindowChanged(int width_px, int height_px);
  // Seconds between refreshes of the screen last shown.
  double RefreshPeriod_s() const;

 private:
  void Draw(bool cursor_on);

  SDL_Window* window_;
  const PictureFilter filter_;
  int drawable_width_ = 0, drawable_height_ = 0;
  PictureRect shown_{};  // where the picture is in the window
  Frame frame_;
  PictureScaler scaler_;
  std::vector<uint32_t> argb_;  // the picture, 0xAARRGGBB
  uint64_t shown_version_ = 0;
  bool shown_cursor_ = false;
  bool must_draw_ = true;
};

}  // namespace lum
