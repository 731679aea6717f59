// luminota-make-icon SIZE FILE.png: the program's icon as an RGBA PNG, for
// the desktop's icon folders (made at build time).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/frontend/window_icon.h"
#include "output/atomic_file.h"
#include "output/png_encoder.h"

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fputs("usage: luminota-make-icon SIZE FILE.png (SIZE 8 to 1024)\n", stderr);
    return 2;
  }
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(size) * size * 4);
  for (const uint32_t p : lum::DrawWindowIcon(size)) {
    rgba.insert(rgba.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
  }
  const auto png = lum::EncodePng({size, size, lum::PngPixels::kRgba, rgba.data(), nullptr, 0});
  lum::AtomicFile file(argv[2]);
  if (png) (void)file.Write(png->data(), png->size());  // a failure stays in status()
  const lum::WriteResult done = png ? file.Commit() : file.status();
  if (!png || !done.ok()) {
    std::fprintf(stderr, "luminota-make-icon: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
