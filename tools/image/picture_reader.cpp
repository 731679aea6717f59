#include "image/picture_reader.h"

#include <stb_image.h>

#include <cstdio>
#include <memory>

#include "image/tool_error.h"

namespace lum::image {

RgbImage ReadPicture(const std::filesystem::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw ToolError(path.string() + ": cannot open the picture");
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load_from_file(file.get(), &width, &height, &channels, 3);
  if (!data) {
    throw ToolError(path.string() + ": not a readable PNG, JPEG, BMP or GIF picture (" +
                    stbi_failure_reason() + ")");
  }
  std::unique_ptr<stbi_uc, void (*)(void*)> owned(data, &stbi_image_free);
  RgbImage image;
  image.width_px = width;
  image.height_px = height;
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = Rgb{data[3 * i], data[3 * i + 1], data[3 * i + 2]};
  }
  return image;
}

}  // namespace lum::image
