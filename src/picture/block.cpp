/*
 * Copies screen rectangles into the picture array and draws them back. A block is a four-byte
 * header, the packing's width word and then the height in rows, followed by the packed rows. Both
 * directions take the pending start point first, and finish their checks before touching the array
 * or the screen; the packing comes from the current display mode, not from the block.
 */
#include "picture/block.h"

#include <algorithm>

#include "picture/block_packing.h"
#include "picture/block_raster.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {

constexpr int32_t kElementBytes = 4;
constexpr int32_t kLastElement = PictureArray::kBytes / kElementBytes - 1;

// Bytes from the start element to the end of the array; error 5 with no
// array, 9 for a start outside it.
uint32_t SpaceFrom(const PictureArray& array, int32_t start_element) {
  if (!array.exists()) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Even the last element leaves four bytes, so a block's header can be read before its size is
  // known. Ruling out negatives here also keeps the unsigned cast below from wrapping.
  if (start_element < 0 || start_element > kLastElement) RaiseError(ErrorNumber::kIndexOutOfRange);
  return PictureArray::kBytes - static_cast<uint32_t>(start_element) * kElementBytes;
}

}  // namespace

void CaptureBlock(Display& display, PictureArray& array, Single x2, Single y2,
                  int32_t start_element) {
  const int x_end = ToInteger(x2), y_end = ToInteger(y2);
  const auto [x_start, y_start] = display.TakeStartPoint();
  const int left = std::min(x_start, x_end), right = std::max(x_start, x_end);
  const int top = std::min(y_start, y_end), bottom = std::max(y_start, y_end);
  const ScreenModeInfo& info = display.mode();
  if (left < 0 || top < 0 || right >= info.width_px || bottom >= info.height_px)
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Both corners belong to the rectangle, hence the + 1: columns 10 to 19 are 10 wide.
  const BlockRect r{left, top, right - left + 1, bottom - top + 1};
  const BlockPacking p = BlockPacking::Of(info);
  const uint32_t word0 = p.Word0(r.width);
  const uint32_t size = p.Size(word0, r.height);
  const uint32_t space = SpaceFrom(array, start_element);
  if (size > space) RaiseError(ErrorNumber::kIllegalFunctionCall);
  uint8_t* block = array.data() + static_cast<ptrdiff_t>(start_element) * kElementBytes;
  WriteWord(block, static_cast<uint16_t>(word0));
  WriteWord(block + 2, static_cast<uint16_t>(r.height));
  PackRows(display, r, p, block + 4);
  // The end point as given, not the sorted corner, so a rectangle drawn up and left leaves the
  // point at its top left.
  display.SetLastPoint(x_end, y_end);
}

void PasteBlock(Display& display, PictureArray& array, int32_t start_element, int16_t action) {
  const auto [x, y] = display.TakeStartPoint();
  if (action < 0 || action > 4) RaiseError(ErrorNumber::kIllegalFunctionCall);
  const uint32_t space = SpaceFrom(array, start_element);
  const uint8_t* block = array.data() + static_cast<ptrdiff_t>(start_element) * kElementBytes;
  const BlockPacking p = BlockPacking::Of(display.mode());
  const uint32_t word0 = ReadWord(block), height = ReadWord(block + 2);
  const uint32_t width = p.WidthPx(word0);
  // Must come before the unsigned width - 1 and height - 1 below, which would wrap at zero.
  if (width == 0 || height == 0) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Admits whatever fits 16 bits, signed or unsigned, so the casts below drop nothing but the
  // sign.
  if (x < -32768 || y < -32768 || x > 65535 || y > 65535)
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Negative corners travel as their 16-bit pattern: far past any screen.
  const uint32_t left = static_cast<uint16_t>(x), top = static_cast<uint16_t>(y);
  // For x = -1, left is 65535: a width of 1 ends at 65535 and is left to the screen check, a width
  // of 2 ends at 65536 and fails the 16-bit one.
  const uint32_t right = left + width - 1, bottom = top + height - 1;
  const ScreenModeInfo& info = display.mode();
  if (right > 65535 || bottom > 65535) RaiseError(ErrorNumber::kIllegalFunctionCall);
  if (right >= static_cast<uint32_t>(info.width_px) ||
      bottom >= static_cast<uint32_t>(info.height_px)) {
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  }
  // The header is whatever the array holds, so its claimed size is checked before UnpackRows reads
  // the rows.
  if (p.Size(word0, height) > space) RaiseError(ErrorNumber::kIllegalFunctionCall);
  const BlockRect r{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                    static_cast<int>(height)};
  // The range check on action above makes each value reaching this cast a named PasteAction.
  const auto how = static_cast<PasteAction>(action);
  display.Draw(
      [&] { UnpackRows(display, r, p, BlockPacking::PlaneRowBytes(word0), block + 4, how); });
  display.SetLastPoint(x, y);
}

}  // namespace lum
