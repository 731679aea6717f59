#include "runtime/display/frame_png.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <vector>

#include "host/output_file.h"

namespace lum {
namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  static_cast<OutputFile*>(png_get_io_ptr(png))->Write(data, length);
}

void FlushNothing(png_structp) {}

// libpng reports failures by a long jump back here; nothing between holds
// anything that needs destroying.
bool WritePng(OutputFile& file, const Frame& frame, const png_color* colours, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &file, &WriteToFile, &FlushNothing);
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
  OutputFile file(path.string(), nullptr, OutputFile::Shown::kWhenWhole);
  if (!WritePng(file, frame, colours.data(), rows.data())) {
    throw OutputError(path.string() + ": the PNG could not be made");
  }
  file.Finish();
  if (file.failed()) throw OutputError(file.failure().line());
}

}  // namespace lum
