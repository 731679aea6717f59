// WebP through libwebp: the features first (size, animation), then the
// still picture decoded straight into the pixels.
#include <webp/decode.h>

#include "image/picture_formats.h"

namespace lum::image {
namespace {

// Serves both the look at the features and the decoding; a status without a text of its own gets
// the general one.
const char* WebpMessage(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "not enough memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "corrupt data";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature this reader does not know";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "the file ends early";
    default:
      return "cannot decode it";
  }
}

}  // namespace

RgbImage DecodeWebp(std::span<const uint8_t> bytes, const PictureCheck& check) {
  WebPDecoderConfig config;
  // Has to come before any other use of `config`, as it sets up the fields that the calls below
  // rely on.
  if (!WebPInitDecoderConfig(&config)) check.Broken("WebP", "the decoder does not start");
  const VP8StatusCode found = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
  if (found != VP8_STATUS_OK) check.Broken("WebP", WebpMessage(found));
  // Such a file is valid, so it gets Fail and not the "broken" wording.
  if (config.input.has_animation) check.Fail("an animated WebP picture; only still ones are read");
  RgbImage image = check.Allocate(config.input.width, config.input.height);
  static_assert(sizeof(Rgb) == 3, "the decoder writes straight into the pixels");
  config.output.colorspace = MODE_RGB;
  // Makes libwebp write into the image's own vector. The stride is in bytes without padding: 100 x
  // 50 pixels give a stride of 300 and a size of 15,000.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(image.pixels.data());
  config.output.u.RGBA.stride = image.width_px * 3;
  config.output.u.RGBA.size = image.pixels.size() * 3;
  const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
  // Releases only memory libwebp allocated itself, so the pixels stay. It stands before the status
  // test because Broken throws.
  WebPFreeDecBuffer(&config.output);
  if (decoded != VP8_STATUS_OK) check.Broken("WebP", WebpMessage(decoded));
  return image;
}

}  // namespace lum::image
