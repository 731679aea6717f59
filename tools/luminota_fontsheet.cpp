// luminota-fontsheet DIR: writes DIR/glyphs-8.png, glyphs-14.png and
// glyphs-16.png, the sheets of the screen's character shapes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "runtime/display/font.h"
#include "runtime/display/frame_png.h"
#include "sheet/glyph_sheet.h"

int main(int argc, char** argv) {
  // argc counts the program name, so 2 means exactly one argument.
  if (argc != 2) {
    std::fprintf(stderr, "usage: luminota-fontsheet DIR\n");
    return 2;
  }
  try {
    // An exception ends the loop at that height and gives exit code 2; sheets written before it
    // are not removed here.
    for (const int height : lum::kFontHeights_px) {
      const auto path =
          std::filesystem::path(argv[1]) / ("glyphs-" + std::to_string(height) + ".png");
      lum::WriteFramePng(lum::GlyphSheet(height), path);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "luminota-fontsheet: %s\n", e.what());
    return 2;
  }
  return 0;
}
