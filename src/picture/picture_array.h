#pragma once
// The picture array: 16,384 elements of four bytes, 65,536 bytes in a block
// of their own, so that element 0 is offset 0 of the array's own segment.
// The program uses it only as raw bytes; from byte 0 on it holds one block.
#include <array>
#include <cstdint>
#include <memory>

namespace lum {

class PictureArray {
 public:
  static constexpr uint32_t kBytes = 65'536;
  static constexpr uint16_t kSegment = 0x2000;  // the segment the array lives at

  // Error 10 when the array exists already (7 if no memory could be had).
  void Create();
  bool exists() const { return bytes_ != nullptr; }
  uint8_t* data() { return bytes_ ? bytes_->data() : nullptr; }
  const uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }

 private:
  std::unique_ptr<std::array<uint8_t, kBytes>> bytes_;
};

}  // namespace lum
