#pragma once
// Glyphs of the 8-row cells that we make ourselves: the accented letters,
// each built from its base letter in the 8-row font with a mark drawn here,
// and æ, Æ and ≈, which the small fonts draw too narrow or too faint.
#include <cstdint>
#include <functional>
#include <optional>

#include "drawn_glyphs.h"

namespace fontgen {

// The 8-row glyph of a base letter (a to z, A to Z), from the fonts.
using BaseGlyph = std::function<std::optional<GlyphRows>(char base)>;

// Nothing for a code that is not made here or whose base letter is missing.
std::optional<GlyphRows> SmallGlyph(uint8_t code, const BaseGlyph& base);

}  // namespace fontgen
