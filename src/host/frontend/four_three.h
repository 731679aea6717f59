#pragma once
// The 4:3 shape of the monitor every mode was shown on, and the nearest
// sampling that stretches a screen to it, for all that show the screen (the
// window, the page, the converter's pictures, the recordings): 320 x 200 and
// 640 x 200/350/400 were stretched to it, 640 x 480 is square.
#include <cstdint>

namespace lum {

// The picture the shape is measured in: 640 x 480.
inline constexpr int kPictureWidth_px = 640;
inline constexpr int kPictureHeight_px = 480;

// The source pixel that output pixel `out` of `out_size` shows when
// `in_size` source pixels are stretched over them: the one under the output
// pixel's centre. Whole numbers in 64 bits, so every renderer agrees.
constexpr int NearestSource(int out, int out_size, int in_size) {
  return static_cast<int>((2 * static_cast<int64_t>(out) + 1) * in_size / (2 * int64_t{out_size}));
}

// The height that shows `rows` rows of a screen `screen_width_px` x
// `screen_height_px` at the 4:3 shape when its width stays as it is.
constexpr int FourThreeRows(int rows, int screen_width_px, int screen_height_px) {
  const int64_t num = int64_t{rows} * screen_width_px * 3;
  const int64_t den = int64_t{screen_height_px} * 4;
  return static_cast<int>((2 * num + den) / (2 * den));
}

}  // namespace lum
