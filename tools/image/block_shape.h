#pragma once
// What a picture block's header means in a given mode:
//
//   +0  word0: row width in bits of one plane (pixel width × b)
//   +2  height in rows
//   +4  rows, top first; each row P plane rows of R = ceil(word0 / 8) bytes
//
// b (bits per pixel in a plane) and P (stored planes) are the mode's, as the
// display services give them.
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/adapter_profile.h"

namespace lum::image {

struct BlockShape {
  int width_px = 0;
  int height_px = 0;
  size_t bytes = 0;  // header included
  bool whole_screen = false;
};

// Nothing when the header cannot be a block of the mode: a zero size, a
// width that is not whole pixels, or a rectangle larger than the screen.
std::optional<BlockShape> ShapeOfBlock(const std::vector<uint8_t>& block, int mode,
                                       const AdapterProfile& adapter = {});

}  // namespace lum::image
