#pragma once
// The per-mode primitives behind points, blocks, text and frames: where a
// pixel lives in display memory and how its colour number is read and
// written there. Chosen once per mode; nothing here looks at the mode again.
#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/display/screen_modes.h"
#include "runtime/display/video_memory.h"

namespace lum {

struct PixelOps {
  // (x, y) must lie on the screen; colours are already reduced to the mode.
  int (*read)(const VideoMemory& memory, int x, int y) = nullptr;
  void (*write)(VideoMemory& memory, int x, int y, int colour) = nullptr;
};

// Nothing (both null) for the text screen.
PixelOps PixelOpsFor(const ScreenModeInfo& info);

// Where the pixel rows of a graphics mode lie, for whole-row work (blocks,
// frames): row y of stored plane k is one run of bytes holding
// bits_per_pixel bits a pixel, the leftmost pixel in the top bits of the
// first byte, the same bits that PixelOps reads and writes.
//
//   byte offset of row y = bank_bytes x (y mod banks) + row_bytes x (y div banks)
//   stored plane k       = display plane k; planes 0 and 2 in the 4-colour
//                          640 x 350 modes; the B800h or B000h area in the
//                          interleaved modes
class RowLayout {
 public:
  int bits_per_pixel() const { return bits_per_pixel_; }
  int planes() const { return planes_; }
  // Row y of stored plane k begins at Plane(memory, k) + Offset(y).
  size_t Offset(int y) const {
    return bank_bytes_ * static_cast<size_t>(y & bank_mask_) +
           row_bytes_ * static_cast<size_t>(y >> bank_shift_);
  }
  const uint8_t* Plane(const VideoMemory& memory, int plane) const;
  uint8_t* Plane(VideoMemory& memory, int plane) const;
  const uint8_t* Row(const VideoMemory& memory, int y, int plane) const {
    return Plane(memory, plane) + Offset(y);
  }

 private:
  friend RowLayout RowLayoutFor(const ScreenModeInfo& info);
  enum class Where : uint8_t { kPlanes, kColour, kMono };

  template <class Memory>  // VideoMemory, const or not
  auto* Start(Memory& memory, int plane) const {
    if (where_ == Where::kColour) return memory.colour.data();
    if (where_ == Where::kMono) return memory.mono.data();
    return memory.planes[display_plane_[plane]].data();
  }

  int bits_per_pixel_ = 1;
  int planes_ = 1;
  Where where_ = Where::kPlanes;
  int bank_mask_ = 0;   // banks - 1: 1, 2 or 4 banks
  int bank_shift_ = 0;  // log2 banks
  size_t bank_bytes_ = 0;
  size_t row_bytes_ = 0;
  std::array<uint8_t, 4> display_plane_{0, 1, 2, 3};
};

inline const uint8_t* RowLayout::Plane(const VideoMemory& memory, int plane) const {
  return Start(memory, plane);
}
inline uint8_t* RowLayout::Plane(VideoMemory& memory, int plane) const {
  return Start(memory, plane);
}

// The rows of a graphics mode; the text screen has none (not to be asked).
RowLayout RowLayoutFor(const ScreenModeInfo& info);

// A colour as a point gets it: the low 8 bits, then 0/1 in the 2-colour
// modes and the highest colour for anything above it elsewhere.
inline int ReduceColour(int colour, int colours) {
  const int low = colour & 0xFF;
  if (colours == 2) return low != 0 ? 1 : 0;
  return low < colours ? low : colours - 1;
}

}  // namespace lum
