#pragma once
// The bundled example: a night over a town by a lake, drawn by our own code
// in shades mixed of black and a few low colours, so that neighbouring tiles
// hold different counts of lit pixels and give different notes.
#include "image/rgb_image.h"

namespace lum::example {

// The scene on a grid of width × height pixels shown on a 4:3 monitor (so
// 320 × 200 is a screen of mode 13, pixel for pixel); the same size gives the
// same pixels.
image::RgbImage DrawNightScene(int width_px, int height_px);

}  // namespace lum::example
