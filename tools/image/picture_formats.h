#pragma once
// The readers of the picture formats and the checks they share. Each reader
// learns the size from the header, has it checked, and only then decodes.
#include <cstdint>
#include <span>
#include <string>

#include "image/rgb_image.h"

namespace lum::image {

class PictureCheck {
 public:
  PictureCheck(std::string name, uint64_t max_pixels) : name_(std::move(name)), max_(max_pixels) {}

  // ToolError unless width x height is a picture within the limits.
  void Size(uint64_t width_px, uint64_t height_px) const;
  // A picture of a checked size, black.
  RgbImage Allocate(uint64_t width_px, uint64_t height_px) const;
  // "NAME: broken GIF picture (why)"
  [[noreturn]] void Broken(const char* format, const std::string& why) const;
  // "NAME: what"
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  std::string name_;
  uint64_t max_;
};

RgbImage DecodePng(std::span<const uint8_t> bytes, const PictureCheck& check);
RgbImage DecodeJpeg(std::span<const uint8_t> bytes, const PictureCheck& check);
RgbImage DecodeGif(std::span<const uint8_t> bytes, const PictureCheck& check);
RgbImage DecodeWebp(std::span<const uint8_t> bytes, const PictureCheck& check);
RgbImage DecodeBmp(std::span<const uint8_t> bytes, const PictureCheck& check);

}  // namespace lum::image
