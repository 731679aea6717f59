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
// a chain. `spread` above 0 makes a pair with silence light some tiles
// (of 8 x 5) more and some less than their tone asks, most in the darkest
// tones, so that tiles of one tone differ in their count of lit pixels.
std::vector<uint8_t> LadderDither(const LinearImage& picture,
                                  const std::vector<ColourChain>& chains,
                                  const std::vector<Rgb>& palette, float spread = 0);

// How dark a picture is: 0 for a mean grey of 64 (of 255) or more, up to 1
// for black.
float Darkness(const LinearImage& picture);

// The ladder as the sound preparation uses it in fewer than 256 colours: a
// dark picture's light lifted (a gamma below 1 on linear light) and spread
// by tile as far as it is dark, so that its few lit pixels still make many
// pitches.
std::vector<uint8_t> SoundLadder(const LinearImage& picture, const std::vector<ColourChain>& chains,
                                 const std::vector<Rgb>& palette);

// In 256 colours: error diffusion over the chains' colours and the sixteen
// standard ones (colour 0 first, the silence), in which every
// step of number between neighbours that the walk hears has a price, the
// lowest at which the render's walk lasts at most `minutes`; the first
// pixels of each tile's walk silent by a pattern.
std::vector<uint8_t> WalkDiffusion(const LinearImage& picture,
                                   const std::vector<ColourChain>& chains,
                                   const std::vector<Rgb>& palette, double minutes);

}  // namespace lum::image
