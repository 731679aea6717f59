#pragma once
// Turns a copy of display memory into the picture the user sees.
#include "runtime/display/display.h"

namespace lum {

// Fills frame.pixels (and its size) from the memory of a mode; the text
// screen in its 16-row font with each cell's attribute colours.
void RenderFrame(const VideoMemory& memory, const ScreenModeInfo& info, Frame& frame);

// Exclusive-or of `colour` over the entry cursor block of a cell of a
// graphics screen: the whole cell, or its lower half in insert mode. The
// block's area comes back (without `other`).
CursorBlockArea XorCursorBlockIn(VideoMemory& memory, const ScreenModeInfo& info,
                                 const PixelOps& ops, int row, int column, bool lower_half,
                                 int colour);

}  // namespace lum
