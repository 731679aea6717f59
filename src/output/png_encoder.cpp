/*
 * Turns a picture in memory into PNG bytes through libpng. EncodePng checks the picture and builds
 * the palette and row pointers, then Encode drives libpng, whose output arrives piece by piece in
 * Append and collects in one vector. A failure inside libpng jumps back into Encode, which frees
 * the libpng structures and returns false.
 */
#include "output/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace lum {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Given instead of null, for which libpng would use its own flush and treat the I/O pointer as a
// FILE*; here it is a vector.
void FlushNothing(png_structp) {}

int BytesPerPixel(PngPixels kind) {
  switch (kind) {
    case PngPixels::kPalette:
      return 1;
    case PngPixels::kRgb:
      return 3;
    case PngPixels::kRgba:
      return 4;
  }
  return 1;
}

int ColourType(PngPixels kind) {
  switch (kind) {
    case PngPixels::kPalette:
      return PNG_COLOR_TYPE_PALETTE;
    case PngPixels::kRgb:
      return PNG_COLOR_TYPE_RGB;
    case PngPixels::kRgba:
      return PNG_COLOR_TYPE_RGBA;
  }
  return PNG_COLOR_TYPE_PALETTE;
}

// libpng reports a failure by a long jump back here; what lives across it
// is plain data owned by the caller.
bool Encode(const PngPicture& p, const png_color* palette, png_bytep* rows,
            std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A null `info` is caught before setjmp is reached. Both pointers are set before the jump point
  // and stay unchanged until the final destroy, so they still hold good after a jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, &Append, &FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width_px),
               static_cast<png_uint_32>(p.height_px), 8, ColourType(p.kind), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes it out ahead of the pixels.
  if (p.kind == PngPixels::kPalette) png_set_PLTE(png, info, palette, p.palette_size);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const PngPicture& picture) {
  if (picture.width_px <= 0 || picture.height_px <= 0 || !picture.pixels) return std::nullopt;
  std::vector<png_color> palette;
  if (picture.kind == PngPixels::kPalette) {
    if (!picture.palette || picture.palette_size < 1 || picture.palette_size > 256) {
      return std::nullopt;
    }
    palette.reserve(static_cast<size_t>(picture.palette_size));
    for (int i = 0; i < picture.palette_size; ++i) {
      palette.push_back({picture.palette[i].r, picture.palette[i].g, picture.palette[i].b});
    }
  }
  // An RGB picture 640 wide has rows of 640 * 3 = 1920 bytes, so row 2 starts at byte 3840.
  const size_t row_bytes = static_cast<size_t>(picture.width_px) * BytesPerPixel(picture.kind);
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height_px));
  for (size_t y = 0; y < rows.size(); ++y) {
    // libpng's signature wants non-const rows, but writing only reads them.
    rows[y] = const_cast<png_bytep>(picture.pixels + y * row_bytes);
  }
  std::vector<uint8_t> out;
  if (!Encode(picture, palette.data(), rows.data(), out)) return std::nullopt;
  return out;
}

}  // namespace lum
