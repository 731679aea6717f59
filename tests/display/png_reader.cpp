/*
 * Decodes a PNG through libpng's simplified API into a size, one index byte per pixel and a list
 * of RGB colours, and throws when the file can't be read, has no palette or fails to decode.
 */
#include "display/png_reader.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace lum::test {

IndexedPng ReadIndexedPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error("cannot read " + path.string());
  }
  if (!(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
    png_image_free(&image);
    throw std::runtime_error(path.string() + " has no palette");
  }
  // Must come before the two size macros below, which work out the buffer sizes from this format:
  // one-byte indices and three-byte colours.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  IndexedPng out;
  out.width_px = static_cast<int>(image.width);
  out.height_px = static_cast<int>(image.height);
  out.indices.resize(PNG_IMAGE_SIZE(image));
  std::vector<uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.indices.data(), 0, colours.data())) {
    throw std::runtime_error("cannot decode " + path.string());
  }
  for (size_t i = 0; i + 2 < colours.size() && i / 3 < image.colormap_entries; i += 3) {
    out.palette.push_back({colours[i], colours[i + 1], colours[i + 2]});
  }
  return out;
}

}  // namespace lum::test
