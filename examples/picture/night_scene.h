#pragma once
// The bundled example: a night over a town by a lake, drawn by our own code
// with flat areas and clear edges, so that its tiles give varied notes.
#include "image/rgb_image.h"

namespace lum::example {

// The scene at any size (4:3 looks right); the same size gives the same pixels.
image::RgbImage DrawNightScene(int width_px, int height_px);

}  // namespace lum::example
