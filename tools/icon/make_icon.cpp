// luminota-make-icon SIZE FILE.png: the program's icon as an RGBA PNG, for
// the desktop's icon folders (made at build time).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/window_icon.h"

namespace {

bool WritePng(const std::string& path, int size, const std::vector<uint32_t>& argb) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<size_t>(size) * 4);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uint32_t p = argb[static_cast<size_t>(y) * size + x];
        row[x * 4 + 0] = (p >> 16) & 0xFF;
        row[x * 4 + 1] = (p >> 8) & 0xFF;
        row[x * 4 + 2] = p & 0xFF;
        row[x * 4 + 3] = p >> 24;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fputs("usage: luminota-make-icon SIZE FILE.png (SIZE 8 to 1024)\n", stderr);
    return 2;
  }
  if (!WritePng(argv[2], size, lum::DrawWindowIcon(size))) {
    std::fprintf(stderr, "luminota-make-icon: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
