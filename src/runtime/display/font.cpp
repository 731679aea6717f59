/*
 * Chooses a glyph table by cell height and returns the sixteen stored bytes of the code, whichever
 * table it is.
 */
#include "runtime/display/font.h"

namespace lum {

// Made by the font generator.
extern const uint8_t kGlyphs8[256][16];
extern const uint8_t kGlyphs14[256][16];
extern const uint8_t kGlyphs16[256][16];

const uint8_t* Glyph(int cell_height_px, uint8_t code) {
  if (cell_height_px <= 8) return kGlyphs8[code];
  if (cell_height_px <= 14) return kGlyphs14[code];
  return kGlyphs16[code];
}

}  // namespace lum
