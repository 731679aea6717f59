#include "host/sdl/presenter.h"

namespace lum {

Presenter::Presenter(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer) {}

Presenter::~Presenter() {
  if (texture_) SDL_DestroyTexture(texture_);
}

double Presenter::RefreshPeriod_s() const {
  // The 480-line modes refresh at 60 Hz, the rest at 70.
  const bool tall = frame_.height_px == 480;
  return tall ? 1.0 / 59.94 : 1.0 / 70.086;
}

void Presenter::Refresh(const Display& display, uint64_t frame) {
  display.CopyFrame(frame_);
  const bool cursor_on = (frame / kBlinkFrames) % 2 == 0;
  const bool cursor_shown = frame_.mode == 0 && frame_.cursor_visible && cursor_on;
  if (!must_draw_ && frame_.version == shown_version_ && cursor_shown == shown_cursor_) return;
  Draw(cursor_on);
  shown_version_ = frame_.version;
  shown_cursor_ = cursor_shown;
  must_draw_ = false;
}

void Presenter::Draw(bool cursor_on) {
  int width_px = 0, height_px = 0;
  SDL_GetRendererOutputSize(renderer_, &width_px, &height_px);
  const PictureRect rect = CentredPicture(width_px, height_px);
  const int scale = rect.width_px / kPictureWidth_px;
  if (!texture_ || scale != texture_scale_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 rect.width_px, rect.height_px);
    texture_scale_ = scale;
  }
  scaler_.Render(frame_, cursor_on, scale, argb_);
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), rect.width_px * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{rect.x_px, rect.y_px, rect.width_px, rect.height_px};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace lum
