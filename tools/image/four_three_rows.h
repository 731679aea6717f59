#pragma once
// The 4:3 shape for a picture file: rows repeated so that square pixels in
// the file show the screen as a 4:3 monitor did.
#include "image/rgb_image.h"

namespace lum::image {

// A picture of part of a screen_width × screen_height screen, its rows
// repeated (nearest row) to the height that gives the whole screen 4:3.
IndexedPicture StretchTo43(const IndexedPicture& picture, int screen_width_px,
                           int screen_height_px);

}  // namespace lum::image
