#pragma once
// Shows the emulated screen in the window: a consistent snapshot of the
// display at the display's own refresh rate, drawn again only when it
// changed or the text cursor blinked, kept whole and centred.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "host/sdl/picture_scaler.h"

namespace lum {

class Presenter {
 public:
  // The text cursor and the cursor block are on for 8 frames, off for 8.
  static constexpr int kBlinkFrames = 8;

  Presenter(SDL_Window* window, SDL_Renderer* renderer);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Refresh number `frame` of the display: copies the screen and draws it
  // when something changed.
  void Refresh(const FrameSource& screen, uint64_t frame);
  // The window's size or state changed: the next refresh draws.
  void WindowChanged() { must_draw_ = true; }
  // Seconds between refreshes of the screen last shown.
  double RefreshPeriod_s() const;

 private:
  void Draw(bool cursor_on);
  void DrawBlink(bool cursor_on);
  void Show();

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_scale_ = 0;
  SDL_Rect target_{};  // where the picture goes in the window
  Frame frame_;
  PictureScaler scaler_;
  std::vector<uint32_t> argb_;
  uint64_t shown_version_ = 0;
  bool shown_cursor_ = false;
  bool must_draw_ = true;
};

}  // namespace lum
