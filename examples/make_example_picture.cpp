// Draws the bundled example as a PNG, the picture that the build converts
// into the program's input picture.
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
        argv[1], lum::image::EncodeRgbPng(lum::example::DrawNightScene(640, 480)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 2;
  }
  return 0;
}
