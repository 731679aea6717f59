#include "image/four_three_rows.h"

#include <algorithm>
#include <cmath>

namespace lum::image {

IndexedPicture StretchTo43(const IndexedPicture& picture, int screen_width_px,
                           int screen_height_px) {
  const double rows_per_row = screen_width_px * 3.0 / 4.0 / screen_height_px;
  IndexedPicture out = picture;
  out.height_px = static_cast<int>(std::lround(picture.height_px * rows_per_row));
  out.colours.resize(static_cast<size_t>(out.width_px) * out.height_px);
  for (int y = 0; y < out.height_px; ++y) {
    const int from = std::min(picture.height_px - 1, static_cast<int>((y + 0.5) / rows_per_row));
    for (int x = 0; x < out.width_px; ++x) out.at(x, y) = picture.at(x, from);
  }
  return out;
}

}  // namespace lum::image
