#include "host/sdl/presenter.h"

#include <algorithm>

namespace lum {

Presenter::Presenter(SDL_Window* window, PictureFilter filter) : window_(window), filter_(filter) {
  SDL_GetWindowSizeInPixels(window_, &drawable_width_, &drawable_height_);
}

double Presenter::RefreshPeriod_s() const {
  // The 480-line modes refresh at 60 Hz, the rest at 70.
  const bool tall = frame_.height_px == 480;
  return tall ? 1.0 / 59.94 : 1.0 / 70.086;
}

void Presenter::WindowChanged(int width_px, int height_px) {
  drawable_width_ = width_px;
  drawable_height_ = height_px;
  must_draw_ = true;
}

bool Presenter::Refresh(const FrameSource& screen, uint64_t frame) {
  // Rendering the screen costs far more than asking whether it changed.
  const bool changed = screen.FrameVersion() != shown_version_;
  if (changed || must_draw_) screen.CopyFrame(frame_);
  const bool cursor_on = (frame / kBlinkFrames) % 2 == 0;
  // A graphics screen's entry cursor block blinks with the same beat; only
  // the window shows it off, display memory and snapshots keep it.
  const bool blinks = (frame_.mode == 0 && frame_.cursor_visible) || frame_.cursor_block;
  const bool cursor_shown = blinks && cursor_on;
  const bool news = changed || must_draw_;
  if (!news && cursor_shown == shown_cursor_) return false;
  ShowCursorBlock(frame_, cursor_on);
  Draw(cursor_on);
  shown_version_ = frame_.version;
  shown_cursor_ = cursor_shown;
  return news;
}

void Presenter::Draw(bool cursor_on) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;  // tried again at the next change of the window
  // Only what the window really shows (the surface may be larger).
  const int width = std::min(drawable_width_, surface->w);
  const int height = std::min(drawable_height_, surface->h);
  const PictureRect rect = PlacePicture(width, height, frame_.width_px, frame_.height_px, filter_);
  const bool whole = must_draw_ || rect.x_px != shown_.x_px || rect.y_px != shown_.y_px ||
                     rect.width_px != shown_.width_px || rect.height_px != shown_.height_px;
  if (whole) argb_.clear();
  auto [first, end] =
      scaler_.Draw(frame_, cursor_on, rect.width_px, rect.height_px, filter_, argb_);
  if (whole) first = 0, end = rect.height_px;
  must_draw_ = false;
  shown_ = rect;
  // The picture's rows [first, end) as far as they lie in the window.
  const int left = std::max(rect.x_px, 0), right = std::min(rect.x_px + rect.width_px, width);
  const int top = std::max(rect.y_px + first, 0);
  const int bottom = std::min(rect.y_px + end, height);
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (left < right && top < bottom) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const uint32_t* from =
        &argb_[static_cast<size_t>(top - rect.y_px) * rect.width_px + (left - rect.x_px)];
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(top) * surface->pitch +
               static_cast<size_t>(left) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(right - left, bottom - top, SDL_PIXELFORMAT_ARGB8888, from, rect.width_px * 4,
                      surface->format->format, to, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (left < right && top < bottom) {
    const SDL_Rect rows{left, top, right - left, bottom - top};
    SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
  }
}

}  // namespace lum
