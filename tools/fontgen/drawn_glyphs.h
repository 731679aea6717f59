#pragma once
// The characters we draw ourselves rather than take from a font: the two
// pointers (16, 17), the shades (176-178), the box-drawing characters
// (179-218) and the blocks (219-223). Lines meet the cell's edges so that
// neighbouring cells join.
#include <array>
#include <cstdint>
#include <optional>

namespace fontgen {

using GlyphRows = std::array<uint8_t, 16>;

// The glyph for a cell of `height_px` rows (8, 14 or 16); nothing for a code
// that we do not draw.
std::optional<GlyphRows> DrawnGlyph(uint8_t code, int height_px);

}  // namespace fontgen
