#pragma once
// The sound preparation's colours: chains of colour numbers in which each
// step is a small step of both number and colour, so that a walk over
// neighbouring pixels adds small colour steps and the darkest tones count
// as silence (colour 0).
#include <cstdint>
#include <vector>

#include "image/colour_matcher.h"

namespace lum::image {

struct ColourChain {
  std::vector<uint8_t> colours;  // colour numbers, neighbours one step apart
  bool closed = false;           // the last is also a neighbour of the first
};

// The chains of a mode with these loadable colours and this palette (by
// colour number). In 256 colours: silence and the grey ramp, the three
// bright hue rings, the dark standard colours each with silence; in fewer:
// every shown colour once from dark to light, and each with silence.
std::vector<ColourChain> SoundChains(int colour_count, const std::vector<uint8_t>& loadable,
                                     const std::vector<Rgb>& palette);

// One colour number per pixel: each pixel between the two neighbours of a
// chain whose mix comes closest to its surroundings, the two chosen by a
// noise pattern, so that neighbouring pixels differ by at most one step of
// a chain.
std::vector<uint8_t> LadderDither(const LinearImage& picture,
                                  const std::vector<ColourChain>& chains,
                                  const std::vector<Rgb>& palette);

}  // namespace lum::image
