#pragma once
// Turns a copy of display memory into the picture the user sees.
#include "runtime/display/display.h"

namespace lum {

// Fills frame.pixels (and its size) from the memory of a mode; the text
// screen in its 16-row font with each cell's attribute colours.
void RenderFrame(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame);

}  // namespace lum
