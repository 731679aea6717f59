#pragma once
// A frame as the window shows it, at any 4:3 size: every mode stretched to
// the whole picture, nearest sampling at pixel centres, in RGB.
#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace lum {

class PictureScale {
 public:
  PictureScale(int width_px, int height_px) : width_px_(width_px), height_px_(height_px) {}
  // `rgb` becomes width × height × 3 bytes, row after row.
  void Draw(const Frame& frame, std::vector<uint8_t>& rgb);

 private:
  void PrepareMaps(const Frame& frame);

  int width_px_, height_px_;
  int source_width_px_ = 0, source_height_px_ = 0;
  std::vector<int> column_of_, row_of_;
};

// The source pixel that output pixel `out` of `out_size` shows when
// `in_size` pixels are stretched over them (the window's rule).
int NearestSourcePixel(int out, int out_size, int in_size);

}  // namespace lum
