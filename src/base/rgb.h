#pragma once
// A colour as the machine's palette holds it and a PNG stores it.
#include <cstdint>

namespace lum {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace lum
