/*
 * Scales a frame of palette indices to the output size by picking a source pixel for each output
 * pixel. Draw and DrawBgr0 both call PrepareMaps first, then DrawRows, which reads the column and
 * row maps it left. A frame whose size and pixel count disagree comes out black.
 */
#include "host/record/picture_scale.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "host/frontend/four_three.h"

namespace lum {

bool PictureScale::PrepareMaps(const Frame& frame) {
  const size_t expected = static_cast<size_t>(frame.width_px) * frame.height_px;
  if (frame.width_px <= 0 || frame.height_px <= 0 || frame.pixels.size() != expected) return false;
  // The maps depend on the sizes, not the pixels, so they are kept while the source size stays the
  // same.
  if (frame.width_px == source_width_px_ && frame.height_px == source_height_px_) return true;
  source_width_px_ = frame.width_px;
  source_height_px_ = frame.height_px;
  column_of_.resize(width_px_);
  row_of_.resize(height_px_);
  for (int x = 0; x < width_px_; ++x) column_of_[x] = NearestSource(x, width_px_, frame.width_px);
  for (int y = 0; y < height_px_; ++y) row_of_[y] = NearestSource(y, height_px_, frame.height_px);
  return true;
}

template <int kBytes, typename Pixel>
void PictureScale::DrawRows(const Frame& frame, uint8_t* out, ptrdiff_t stride, Pixel pixel) {
  const size_t row_bytes = static_cast<size_t>(width_px_) * kBytes;
  for (int y = 0; y < height_px_; ++y, out += stride) {
    // Output rows with the same source row are equal, so the row just written is copied. The
    // stride must span at least row_bytes, or the two would overlap.
    if (y > 0 && row_of_[y] == row_of_[y - 1]) {
      std::memcpy(out, out - stride, row_bytes);
      continue;
    }
    const uint8_t* row = frame.pixels.data() + static_cast<size_t>(row_of_[y]) * frame.width_px;
    uint8_t* o = out;
    for (int x = 0; x < width_px_; ++x, o += kBytes) pixel(o, row[column_of_[x]]);
  }
}

void PictureScale::Draw(const Frame& frame, std::vector<uint8_t>& rgb) {
  rgb.assign(static_cast<size_t>(width_px_) * height_px_ * 3, 0);
  if (!PrepareMaps(frame)) return;
  DrawRows<3>(frame, rgb.data(), static_cast<ptrdiff_t>(width_px_) * 3,
              [&](uint8_t* o, uint8_t index) {
                const Rgb& c = frame.palette[index];
                o[0] = c.r;
                o[1] = c.g;
                o[2] = c.b;
              });
}

void PictureScale::DrawBgr0(const Frame& frame, uint8_t* out, ptrdiff_t stride) {
  if (!PrepareMaps(frame)) {
    // Clears row by row, leaving bytes between the rows untouched.
    for (int y = 0; y < height_px_; ++y) std::memset(out + y * stride, 0, width_px_ * size_t{4});
    return;
  }
  // Packs each colour once as B, G, R, 0, so a pixel is one 4-byte copy: index 2 reads bytes 8 to
  // 11. The palette may hold at most 256 colours.
  std::array<uint8_t, size_t{4} * 256> bgr0{};
  for (size_t i = 0; i < frame.palette.size(); ++i) {
    bgr0[4 * i] = frame.palette[i].b;
    bgr0[4 * i + 1] = frame.palette[i].g;
    bgr0[4 * i + 2] = frame.palette[i].r;
  }
  DrawRows<4>(frame, out, stride,
              [&](uint8_t* o, uint8_t index) { std::memcpy(o, &bgr0[4 * size_t{index}], 4); });
}

}  // namespace lum
