#pragma once
// Turns a fitted picture into colour numbers of the mode: plain nearest
// colour, Floyd–Steinberg error diffusion or ordered (pattern) dithering.
#include <optional>
#include <string>
#include <vector>

#include "image/colour_matcher.h"

namespace lum::image {

enum class DitherMode { kNone, kFloydSteinberg, kOrdered };

std::optional<DitherMode> ParseDitherMode(const std::string& name);

// One colour number per pixel, row by row.
std::vector<uint8_t> Quantise(const LinearImage& picture, const ColourMatcher& matcher,
                              DitherMode mode);

// The two error-carrying ways, each in its own file.
std::vector<uint8_t> DiffuseErrors(const LinearImage& picture, const ColourMatcher& matcher);
std::vector<uint8_t> OrderedDither(const LinearImage& picture, const ColourMatcher& matcher);

// The 8 x 8 threshold pattern, 0..63, of the ordered dither.
int Bayer8(int x, int y);
// A colour as 8-bit sRGB packed in one number, and back: the key under which
// the pattern dithers keep what they worked out for a colour.
uint32_t ColourKey(const Linear& c);
Linear KeyColour(uint32_t key);

}  // namespace lum::image
