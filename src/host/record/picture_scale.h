#pragma once
// A frame as the window shows it, at any 4:3 size: every mode stretched to
// the whole picture, nearest sampling at pixel centres, in RGB.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace lum {

class PictureScale {
 public:
  PictureScale(int width_px, int height_px) : width_px_(width_px), height_px_(height_px) {}
  // `rgb` becomes width × height × 3 bytes, row after row.
  void Draw(const Frame& frame, std::vector<uint8_t>& rgb);
  // The same pixels as B, G, R, 0 in memory, rows `stride` bytes apart
  // (black for a frame with no pixels).
  void DrawBgr0(const Frame& frame, uint8_t* out, ptrdiff_t stride);

 private:
  bool PrepareMaps(const Frame& frame);
  // Each row through `row_of_`: a row that shows the same source row as the
  // one above is a copy of it.
  template <int kBytes, typename Pixel>
  void DrawRows(const Frame& frame, uint8_t* out, ptrdiff_t stride, Pixel pixel);

  int width_px_, height_px_;
  int source_width_px_ = 0, source_height_px_ = 0;
  std::vector<int> column_of_, row_of_;
};

}  // namespace lum
