/*
 * Stretches palette frames to a fixed RGB size through column and row tables, which are rebuilt
 * only when the source size changes.
 */
#include "host/record/picture_scale.h"

#include <cstddef>

namespace lum {

int NearestSourcePixel(int out, int out_size, int in_size) {
  // Takes the centre (out + 0.5) in whole numbers: with 320 pixels over 640, outputs 1 and 2 give
  // 960 / 1280 = 0 and 1600 / 1280 = 1.
  return static_cast<int>((2 * static_cast<int64_t>(out) + 1) * in_size / (2 * int64_t{out_size}));
}

void PictureScale::PrepareMaps(const Frame& frame) {
  if (frame.width_px == source_width_px_ && frame.height_px == source_height_px_) return;
  source_width_px_ = frame.width_px;
  source_height_px_ = frame.height_px;
  column_of_.resize(width_px_);
  row_of_.resize(height_px_);
  for (int x = 0; x < width_px_; ++x)
    column_of_[x] = NearestSourcePixel(x, width_px_, frame.width_px);
  for (int y = 0; y < height_px_; ++y)
    row_of_[y] = NearestSourcePixel(y, height_px_, frame.height_px);
}

void PictureScale::Draw(const Frame& frame, std::vector<uint8_t>& rgb) {
  rgb.assign(static_cast<size_t>(width_px_) * height_px_ * 3, 0);
  const size_t expected = static_cast<size_t>(frame.width_px) * frame.height_px;
  // A frame whose size and pixel count disagree leaves the picture black at full size, and
  // PrepareMaps never sees a size of zero.
  if (frame.width_px <= 0 || frame.height_px <= 0 || frame.pixels.size() != expected) return;
  PrepareMaps(frame);
  uint8_t* out = rgb.data();
  for (int y = 0; y < height_px_; ++y) {
    const uint8_t* row = frame.pixels.data() + static_cast<size_t>(row_of_[y]) * frame.width_px;
    for (int x = 0; x < width_px_; ++x) {
      const Rgb& c = frame.palette[row[column_of_[x]]];
      *out++ = c.r;
      *out++ = c.g;
      *out++ = c.b;
    }
  }
}

}  // namespace lum
