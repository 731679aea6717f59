#pragma once
// The program's icon, drawn by our own code at any size: the tiles of a
// picture, one of them lit, and the note it sounds. Used for the window and
// for the icon files a desktop shows.
#include <cstdint>
#include <vector>

namespace lum {

// size_px × size_px pixels, row after row, each 0xAARRGGBB (straight alpha).
std::vector<uint32_t> DrawWindowIcon(int size_px);

}  // namespace lum
