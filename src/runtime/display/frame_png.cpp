#include "runtime/display/frame_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace lum {
namespace {

// libpng reports failures by a long jump back here; nothing between holds
// anything that needs destroying.
bool WritePng(FILE* file, const Frame& frame, const png_color* colours, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, frame.width_px, frame.height_px, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_set_compression_level(png, 6);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WriteFramePng(const Frame& frame, const std::filesystem::path& path) {
  if (frame.width_px <= 0 || frame.height_px <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width_px) * frame.height_px) {
    throw std::runtime_error("no picture to write to " + path.string());
  }
  std::vector<png_color> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[i] = {frame.palette[i].r, frame.palette[i].g, frame.palette[i].b};
  }
  std::vector<png_bytep> rows(frame.height_px);
  for (int y = 0; y < frame.height_px; ++y) {
    rows[y] = const_cast<png_bytep>(&frame.pixels[static_cast<size_t>(y) * frame.width_px]);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path.string());
  const bool written = WritePng(file, frame, colours.data(), rows.data());
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace lum
