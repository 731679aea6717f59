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

void Presenter::Refresh(const FrameSource& screen, uint64_t frame) {
  // Rendering the screen costs far more than asking whether it changed.
  const bool changed = screen.FrameVersion() != shown_version_;
  if (changed || must_draw_) screen.CopyFrame(frame_);
  const bool cursor_on = (frame / kBlinkFrames) % 2 == 0;
  // A graphics screen's entry cursor block blinks with the same beat; only
  // the window shows it off, display memory and snapshots keep it.
  const bool blinks = (frame_.mode == 0 && frame_.cursor_visible) || frame_.cursor_block;
  const bool cursor_shown = blinks && cursor_on;
  if (!changed && !must_draw_ && cursor_shown == shown_cursor_) return;
  ShowCursorBlock(frame_, cursor_on);
  if (changed || must_draw_) {
    Draw(cursor_on);
  } else {
    DrawBlink(cursor_on);
  }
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
  target_ = {rect.x_px, rect.y_px, rect.width_px, rect.height_px};
  Show();
}

void Presenter::DrawBlink(bool cursor_on) {
  // Only the cursor's rows change; the rest of the texture stands.
  const auto [first, end] = scaler_.CursorRows();
  if (first == end) return;
  scaler_.RenderRows(frame_, cursor_on, first, end, argb_);
  const SDL_Rect rows{0, first, target_.w, end - first};
  SDL_UpdateTexture(texture_, &rows, &argb_[static_cast<size_t>(first) * target_.w], target_.w * 4);
  Show();
}

void Presenter::Show() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target_);
  SDL_RenderPresent(renderer_);
}

}  // namespace lum
