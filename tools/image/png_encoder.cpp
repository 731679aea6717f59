/*
 * Fits the two picture types to the shared PNG encoder's input and turns its empty result into a
 * ToolError.
 */
#include "image/png_encoder.h"

#include "image/tool_error.h"
#include "output/png_encoder.h"

namespace lum::image {
namespace {

std::vector<uint8_t> Encoded(const PngPicture& picture) {
  auto png = EncodePng(picture);
  if (!png) throw ToolError("cannot encode the PNG");
  return std::move(*png);
}

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture) {
  return Encoded({picture.width_px, picture.height_px, PngPixels::kPalette, picture.colours.data(),
                  picture.palette.data(), static_cast<int>(picture.palette.size())});
}

std::vector<uint8_t> EncodeRgbPng(const RgbImage& image) {
  // The pixels are handed over as plain bytes, three to a pixel, so Rgb must have no padding.
  static_assert(sizeof(Rgb) == 3);
  return Encoded({image.width_px, image.height_px, PngPixels::kRgb,
                  reinterpret_cast<const uint8_t*>(image.pixels.data()), nullptr, 0});
}

}  // namespace lum::image
