#include "host/sdl/presenter.h"

namespace lum {

Presenter::Presenter(SDL_Renderer* renderer, PictureFilter filter)
    : renderer_(renderer), filter_(filter) {
  SDL_GetRendererOutputSize(renderer_, &drawable_width_, &drawable_height_);
}

Presenter::~Presenter() {
  if (texture_) SDL_DestroyTexture(texture_);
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
  const bool cursor_shown = frame_.mode == 0 && frame_.cursor_visible && cursor_on;
  const bool news = changed || must_draw_;
  if (!news && cursor_shown == shown_cursor_) return false;
  Draw(cursor_on);
  shown_version_ = frame_.version;
  shown_cursor_ = cursor_shown;
  must_draw_ = false;
  return news;
}

void Presenter::Draw(bool cursor_on) {
  const PictureRect rect =
      PlacePicture(drawable_width_, drawable_height_, frame_.width_px, frame_.height_px, filter_);
  if (!texture_ || rect.width_px != texture_width_ || rect.height_px != texture_height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 rect.width_px, rect.height_px);
    texture_width_ = rect.width_px;
    texture_height_ = rect.height_px;
    argb_.clear();  // all of it is drawn
  }
  // Only the rows that changed go to the texture.
  const auto [first, end] =
      scaler_.Draw(frame_, cursor_on, rect.width_px, rect.height_px, filter_, argb_);
  if (texture_ && first < end) {
    const SDL_Rect rows{0, first, rect.width_px, end - first};
    SDL_UpdateTexture(texture_, &rows, &argb_[static_cast<size_t>(first) * rect.width_px],
                      rect.width_px * 4);
  }
  const SDL_Rect target{rect.x_px, rect.y_px, rect.width_px, rect.height_px};
  const bool moved = target.x != target_.x || target.y != target_.y || target.w != target_.w ||
                     target.h != target_.h;
  target_ = target;
  if (first < end || moved || must_draw_) Show();
}

void Presenter::Show() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &target_);
  SDL_RenderPresent(renderer_);
}

}  // namespace lum
