// Draws the bundled example as a PNG on the pixel grid of mode 13, so that
// the build converts it into the program's input picture colour for colour.
#include <cstdio>
#include <exception>

#include "image/atomic_file.h"
#include "image/png_encoder.h"
#include "picture/night_scene.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  try {
    lum::image::WriteFileAtomically(
        argv[1], lum::image::EncodeRgbPng(lum::example::DrawNightScene(320, 200)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 2;
  }
  return 0;
}
