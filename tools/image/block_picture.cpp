/*
 * Turns a block's bytes into colour numbers by letting the emulated display draw them, so no bit
 * unpacking is done here. The shape read from the header first decides whether the paste is tried,
 * then how much of the screen is kept. A bad shape and a failed paste both end in a ToolError that
 * starts with the given name.
 */
#include "image/block_picture.h"

#include <algorithm>

#include "image/block_shape.h"
#include "image/emulated_screen.h"
#include "image/tool_error.h"
#include "picture/block.h"
#include "picture/picture_array.h"
#include "runtime/errors/raise.h"

namespace lum::image {
namespace {

// Copying the whole screen first carries over the other fields, such as the mode. The size must
// not exceed the screen's, which ShapeOfBlock has checked.
IndexedPicture Crop(const IndexedPicture& screen, int width_px, int height_px) {
  IndexedPicture out = screen;
  out.width_px = width_px;
  out.height_px = height_px;
  out.colours.resize(static_cast<size_t>(width_px) * height_px);
  for (int y = 0; y < height_px; ++y) {
    std::copy_n(&screen.colours[static_cast<size_t>(y) * screen.width_px], width_px,
                &out.colours[static_cast<size_t>(y) * width_px]);
  }
  return out;
}

}  // namespace

IndexedPicture DecodeBlock(const std::vector<uint8_t>& block, int mode, const std::string& name,
                           const AdapterProfile& adapter) {
  const auto shape = ShapeOfBlock(block, mode, adapter);
  // Bytes beyond the shape's are accepted, but the block as a whole must fit the array, or the
  // copy below would run past its end.
  if (!shape || shape->bytes > block.size() || block.size() > PictureArray::kBytes) {
    throw ToolError(name + ": inconsistent: the picture block does not fit mode " +
                    std::to_string(mode));
  }
  EmulatedScreen screen(mode, adapter);
  PictureArray array;
  array.Create();
  std::copy(block.begin(), block.end(), array.data());
  try {
    screen.display().SetStartPoint(0, 0);
    // On a cleared screen OR leaves the block's own colours, as 0 | c is c.
    PasteBlock(screen.display(), array, 0, static_cast<int16_t>(PasteAction::kOr));
  } catch (const RunTimeError& e) {
    throw ToolError(name + ": the picture block cannot be drawn in mode " + std::to_string(mode) +
                    " (error " + std::to_string(static_cast<int>(e.number())) + ")");
  }
  return Crop(screen.Picture(), shape->width_px, shape->height_px);
}

}  // namespace lum::image
