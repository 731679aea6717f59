#pragma once
// Nearest-colour matching among the colours a mode can carry, judged in a
// perceptual space.
#include <cstdint>
#include <vector>

#include "image/colour_space.h"

namespace lum::image {

struct PaletteEntry {
  uint8_t colour = 0;  // the mode's colour number
  Linear linear;
  Lab lab;
};

class ColourMatcher {
 public:
  // colours: the colour numbers allowed; palette: RGB by colour number.
  ColourMatcher(const std::vector<uint8_t>& colours, const std::vector<Rgb>& palette);
  // Index into entries() of the closest colour.
  size_t Nearest(Linear c) const;
  const std::vector<PaletteEntry>& entries() const { return entries_; }

 private:
  std::vector<PaletteEntry> entries_;
};

}  // namespace lum::image
