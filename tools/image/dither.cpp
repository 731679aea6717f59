/*
 * Translates a dither name into a mode and sends the picture to the matching quantiser; without
 * dithering each pixel is matched on its own.
 */
#include "image/dither.h"

namespace lum::image {

std::optional<DitherMode> ParseDitherMode(const std::string& name) {
  if (name == "none") return DitherMode::kNone;
  if (name == "fs") return DitherMode::kFloydSteinberg;
  if (name == "ordered") return DitherMode::kOrdered;
  return std::nullopt;
}

std::vector<uint8_t> Quantise(const LinearImage& picture, const ColourMatcher& matcher,
                              DitherMode mode) {
  if (mode == DitherMode::kFloydSteinberg) return DiffuseErrors(picture, matcher);
  if (mode == DitherMode::kOrdered) return OrderedDither(picture, matcher);
  std::vector<uint8_t> out;
  out.reserve(picture.pixels.size());
  for (const Linear& c : picture.pixels) {
    // Nearest gives an index into the matcher's entries, not a colour number, so it is translated
    // before it is stored.
    out.push_back(matcher.entries()[matcher.Nearest(c)].colour);
  }
  return out;
}

}  // namespace lum::image
