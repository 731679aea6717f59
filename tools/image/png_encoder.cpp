#include "image/png_encoder.h"

#include <png.h>

#include "image/tool_error.h"

namespace lum::image {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// Rows of `bytes_per_pixel` bytes each, with the palette when there is one.
std::vector<uint8_t> Encode(int width_px, int height_px, const uint8_t* pixels,
                            size_t bytes_per_pixel, const std::vector<Rgb>* palette_rgb) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw ToolError("cannot start the PNG encoder");
  }
  std::vector<png_color> palette;
  if (palette_rgb) {
    for (const Rgb& c : *palette_rgb) palette.push_back(png_color{c.r, c.g, c.b});
  }
  std::vector<png_bytep> rows(height_px);
  for (int y = 0; y < height_px; ++y) {
    rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width_px * bytes_per_pixel);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw ToolError("cannot encode the PNG");
  }
  png_set_write_fn(png, &out, &Append, &Flush);
  png_set_IHDR(png, info, width_px, height_px, 8,
               palette_rgb ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette_rgb) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture) {
  return Encode(picture.width_px, picture.height_px, picture.colours.data(), 1, &picture.palette);
}

std::vector<uint8_t> EncodeRgbPng(const RgbImage& image) {
  static_assert(sizeof(Rgb) == 3);
  return Encode(image.width_px, image.height_px,
                reinterpret_cast<const uint8_t*>(image.pixels.data()), 3, nullptr);
}

}  // namespace lum::image
