#pragma once
// Input pictures for the tests: memory-image files of display memory, laid
// out as each screen mode keeps its pixels, ready to be loaded to the stored
// address. Standard library only, so that every test program can use it.
#include <cstdint>
#include <functional>
#include <string>

namespace lum::test {

// A whole memory-image file: FDh, segment, offset, N, then `data` (whose
// size is N unless `length` says otherwise, for files shorter than their
// header).
std::string MakeMemoryImage(uint16_t segment, uint16_t offset, const std::string& data);
std::string MakeMemoryImage(uint16_t segment, uint16_t offset, uint16_t length,
                            const std::string& data);

// The display-memory bytes of a picture in `mode` (1, 2, 3, 4, 7-13) whose
// pixel (x, y) has colour(x, y). Only what a loaded byte can show is kept:
// the colour number itself in modes 1 (2 bits) and 13 (8 bits), a set bit
// for any non-zero colour in the other modes.
std::string MakeDisplayMemory(int mode, const std::function<int(int x, int y)>& colour);

// The whole file of such a picture, at page 0 of the mode's segment.
std::string MakeInputPicture(int mode, const std::function<int(int x, int y)>& colour);

// A block image of a width x height rectangle in the packing of `mode`:
// word0 = width x b, the height, then per row P plane rows of
// ceil(word0 / 8) bytes, most significant bits first (with P > 1 plane row k
// holds bit k of each colour). The colours are packed as they are given.
std::string MakeBlockImage(int mode, int width_px, int height_px,
                           const std::function<int(int x, int y)>& colour);

// The colour that the screen shows at a pixel made from `colour` once loaded:
// in modes 7, 8, 9 and 12 a set bit reaches all four planes (15), in mode 10
// both (3).
int LoadedColour(int mode, int colour);

// The screen size of a mode, and its display segment.
int ModeWidthPx(int mode);
int ModeHeightPx(int mode);
uint16_t ModeSegment(int mode);

}  // namespace lum::test
