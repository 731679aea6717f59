#pragma once
// Picture blocks: a screen rectangle copied into the picture array in the
// packed form of the current mode (block_packing.h), and drawn back from it
// combined with the screen by one of five actions.
#include <cstdint>

#include "picture/picture_array.h"
#include "runtime/display/display.h"
#include "runtime/numeric/real.h"

namespace lum {

enum class PasteAction : int16_t { kOr = 0, kAnd = 1, kInverseCopy = 2, kCopy = 3, kXor = 4 };

// Copies the rectangle between the pending start point and (x2, y2) into
// the array from element `start_element` on; the corners may come in either
// order. Error 5 on the text screen, for a rectangle reaching past the
// screen, or for a block larger than the array holds from there (nothing is
// written then); error 9 for a start outside the array. The screen is not
// changed; the last referenced point becomes (x2, y2).
void CaptureBlock(Display& display, PictureArray& array, Single x2, Single y2,
                  int32_t start_element);

// Draws the block at `start_element` with its top left corner at the pending
// start point, read with the packing of the current mode. Error 5 on the
// text screen, for an action outside 0-4, a block of no width or height, one
// not wholly on the screen or one whose header claims more than the array
// holds (nothing is drawn then); error 9 for a start outside the array. The
// last referenced point becomes the corner.
void PasteBlock(Display& display, PictureArray& array, int32_t start_element, int16_t action);

}  // namespace lum
