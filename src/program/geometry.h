#pragma once
// The screen mode the picture is seen in, and the geometry every later step
// derives from it.
#include "program/services.h"
#include "runtime/numeric/real.h"

namespace lum {

// One record for the whole run, filled once. Every field is a single, like
// every number of the program.
struct PictureGeometry {
  Single ScreenMode = 0;        // as typed, unrounded
  Single WidthFactor = 1;       // horizontal resolution in units of 320 pixels
  Single MaxX = 319;            // largest pixel column
  Single MaxY = 199;            // largest pixel row
  Single RowBytes = 40;         // bytes per row of one bit plane
  Single DepthFactor = 4;       // bits per pixel times planes, as the program assumes
  Single PictureBytes = 32004;  // length of the full-screen block saved
};

// Asks "Schermo N° (1..2, 7..11, 13): " until the answer is at most 13 and
// none of 5, 6 and 12; returns the accepted number.
Single AskScreenMode(Services& s);

// Pure: the rules in their order, on exact comparisons of the unrounded mode.
PictureGeometry ComputeGeometry(Single screen_mode);

}  // namespace lum
