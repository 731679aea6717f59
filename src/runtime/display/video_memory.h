#pragma once
// The emulated display memory, laid out as the adapter keeps it.
//
//   A0000h  four planes of 64 KB side by side on one address: the planar
//           modes keep bit k of a colour in plane k; mode 11 uses plane 0;
//           mode 13 keeps one byte a pixel in plane 0
//   B0000h  64 KB of monochrome graphics memory (mode 3)
//   B8000h  32 KB: the text screen's character/attribute pairs, or the
//           interleaved banks of modes 1, 2 and 4
#include <array>
#include <cstddef>
#include <cstdint>

namespace lum {

struct VideoMemory {
  static constexpr size_t kPlaneBytes = 65'536;
  static constexpr size_t kColourBytes = 32'768;
  static constexpr size_t kMonoBytes = 65'536;

  std::array<std::array<uint8_t, kPlaneBytes>, 4> planes{};
  std::array<uint8_t, kColourBytes> colour{};  // B800h
  std::array<uint8_t, kMonoBytes> mono{};      // B000h
};

}  // namespace lum
