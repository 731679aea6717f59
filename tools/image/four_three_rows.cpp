/*
 * Copies an indexed picture to the height that FourThreeRows gives and fills each output row from
 * its nearest source row; width, palette and mode stay as they were.
 */
#include "image/four_three_rows.h"

#include "host/frontend/four_three.h"

namespace lum::image {

IndexedPicture StretchTo43(const IndexedPicture& picture, int screen_width_px,
                           int screen_height_px) {
  IndexedPicture out = picture;
  out.height_px = FourThreeRows(picture.height_px, screen_width_px, screen_height_px);
  out.colours.resize(static_cast<size_t>(out.width_px) * out.height_px);
  for (int y = 0; y < out.height_px; ++y) {
    const int from = NearestSource(y, out.height_px, picture.height_px);
    for (int x = 0; x < out.width_px; ++x) out.at(x, y) = picture.at(x, from);
  }
  return out;
}

}  // namespace lum::image
