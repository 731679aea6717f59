/*
 * Turns a palette-indexed frame into ARGB pixels by looking up, for each output pixel, a source
 * column, a source row and a colour. Render checks the frame, prepares these tables and has
 * RenderRows fill the picture; a later RenderRows call reuses the tables to redraw a band, such as
 * the one CursorRows gives for a blink. Render must therefore come first, with the same output
 * buffer.
 */
#include "host/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace lum {

// The tighter direction decides: 1920 x 1080 gives min(3, 2) = 2. Below 640 x 480 the division
// gives 0, raised to 1.
int LargestScale(int room_width_px, int room_height_px) {
  const int scale = std::min(room_width_px / kPictureWidth_px, room_height_px / kPictureHeight_px);
  return std::max(scale, 1);
}

// In a window smaller than the picture the offsets go negative, so callers must clip: 500 pixels
// of width give x = -70.
PictureRect CentredPicture(int window_width_px, int window_height_px) {
  const int scale = LargestScale(window_width_px, window_height_px);
  PictureRect rect;
  rect.width_px = kPictureWidth_px * scale;
  rect.height_px = kPictureHeight_px * scale;
  rect.x_px = (window_width_px - rect.width_px) / 2;
  rect.y_px = (window_height_px - rect.height_px) / 2;
  return rect;
}

// Stretching 200 lines over 480, rows 0 and 1 give 0 and row 2 gives 1000 / 960 = 1; the last row
// gives 199, so the result stays below in_size.
int NearestSource(int out, int out_size, int in_size) {
  // Centre of the output pixel, in source pixels; whole numbers in 64 bits
  // so every renderer of the same frame agrees to the pixel.
  return static_cast<int>((2 * static_cast<int64_t>(out) + 1) * in_size / (2 * int64_t{out_size}));
}

void PictureScaler::PrepareMaps(const Frame& frame, int scale) {
  if (frame.width_px == width_px_ && frame.height_px == height_px_ && scale == scale_) return;
  width_px_ = frame.width_px;
  height_px_ = frame.height_px;
  scale_ = scale;
  const int out_width = kPictureWidth_px * scale;
  const int out_height = kPictureHeight_px * scale;
  column_of_.resize(out_width);
  row_of_.resize(out_height);
  for (int x = 0; x < out_width; ++x) column_of_[x] = NearestSource(x, out_width, width_px_);
  for (int y = 0; y < out_height; ++y) row_of_[y] = NearestSource(y, out_height, height_px_);
}

void PictureScaler::Render(const Frame& frame, bool cursor_on, int scale,
                           std::vector<uint32_t>& argb) {
  const int out_width = kPictureWidth_px * scale;
  const int out_height = kPictureHeight_px * scale;
  argb.assign(static_cast<size_t>(out_width) * out_height, 0xFF000000u);
  if (frame.width_px <= 0 || frame.height_px <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width_px) * frame.height_px) {
    // Makes RenderRows draw nothing and the next good frame rebuild the maps; the picture stays
    // black.
    scale_ = 0;
    return;
  }
  PrepareMaps(frame, scale);
  for (int i = 0; i < 256; ++i) {
    const Rgb c = frame.palette[i];
    colours_[i] = 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
  }
  RenderRows(frame, cursor_on, 0, out_height, argb);
}

std::pair<int, int> PictureScaler::CursorRows() const {
  int first = -1, end = -1;
  for (int y = 0; y < static_cast<int>(row_of_.size()); ++y) {
    if (row_of_[y] < cursor_first_px_ || row_of_[y] > cursor_last_px_) continue;
    if (first < 0) first = y;
    end = y + 1;
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, end};
}

void PictureScaler::RenderRows(const Frame& frame, bool cursor_on, int first_row, int end_row,
                               std::vector<uint32_t>& argb) {
  if (scale_ == 0) return;
  const int out_width = kPictureWidth_px * scale_;
  for (int y = first_row; y < end_row; ++y) {
    uint32_t* out = &argb[static_cast<size_t>(y) * out_width];
    // The first row of a band is always drawn afresh, since the row above it may already carry the
    // cursor.
    if (y > first_row && row_of_[y] == row_of_[y - 1]) {
      std::memcpy(out, out - out_width, sizeof(uint32_t) * out_width);
      continue;
    }
    const uint8_t* in = &frame.pixels[static_cast<size_t>(row_of_[y]) * frame.width_px];
    for (int x = 0; x < out_width; ++x) out[x] = colours_[in[column_of_[x]]];
  }
  // Cursor rows count from 1: row 25 of a 400-line screen starts at 24 * 16 = 384.
  cursor_top_px_ = (frame.cursor_row - 1) * (frame.height_px / 25);
  cursor_first_px_ = cursor_top_px_ + TextCursorShape::kFirstLine;
  cursor_last_px_ = cursor_top_px_ + TextCursorShape::kLastLine;
  if (frame.cursor_block) {
    cursor_first_px_ = frame.cursor_block->y_px;
    cursor_last_px_ = frame.cursor_block->y_px + frame.cursor_block->height_px - 1;
  }
  if (cursor_on && frame.mode == 0 && frame.cursor_visible) {
    DrawCursor(frame, first_row, end_row, argb);
  }
}

void PictureScaler::DrawCursor(const Frame& frame, int first_row, int end_row,
                               std::vector<uint32_t>& argb) const {
  const int left_px = (frame.cursor_column - 1) * TextCursorShape::kCellWidth_px;
  const int out_width = kPictureWidth_px * scale_;
  const uint32_t colour = colours_[TextCursorShape::kColour];
  for (int y = first_row; y < end_row; ++y) {
    const int line = row_of_[y] - cursor_top_px_;
    if (line < TextCursorShape::kFirstLine || line > TextCursorShape::kLastLine) continue;
    for (int x = 0; x < out_width; ++x) {
      const int column = column_of_[x] - left_px;
      if (column >= 0 && column < TextCursorShape::kCellWidth_px) {
        argb[static_cast<size_t>(y) * out_width + x] = colour;
      }
    }
  }
}

}  // namespace lum
