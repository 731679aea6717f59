#pragma once
// The standard palettes the adapter loads when a mode is set.
#include <array>
#include <cstdint>

#include "host/frame.h"
#include "runtime/display/screen_modes.h"

namespace lum {

// Colour numbers 0 .. colours-1 of the mode; the rest black.
Palette StandardPalette(const ScreenModeInfo& info);

// The 16 colours of the 16-colour modes and the text attributes.
Rgb SixteenColour(int index);

}  // namespace lum
