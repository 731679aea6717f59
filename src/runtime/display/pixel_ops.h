#pragma once
// The per-mode primitives behind points, blocks, text and frames: where a
// pixel lives in display memory and how its colour number is read and
// written there. Chosen once per mode; nothing here looks at the mode again.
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

// A colour as a point gets it: the low 8 bits, then 0/1 in the 2-colour
// modes and the highest colour for anything above it elsewhere.
inline int ReduceColour(int colour, int colours) {
  const int low = colour & 0xFF;
  if (colours == 2) return low != 0 ? 1 : 0;
  return low < colours ? low : colours - 1;
}

}  // namespace lum
