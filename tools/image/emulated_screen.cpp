/*
 * Wraps a Display set to one mode, so that pictures and palettes are found by plotting, writing
 * memory and reading back instead of from tables. The two colour probes draw on the live screen:
 * Palette puts pixel (0, 0) back, but LoadableColours leaves the first byte zero, so it belongs
 * before any drawing that must survive.
 */
#include "image/emulated_screen.h"

#include <set>
#include <string>

#include "image/mode_table.h"
#include "image/tool_error.h"
#include "runtime/errors/raise.h"

namespace lum::image {

EmulatedScreen::EmulatedScreen(int mode, const AdapterProfile& adapter)
    : display_(adapter, ending_) {
  try {
    display_.SetScreenMode(static_cast<int16_t>(mode));
  } catch (const RunTimeError&) {
    throw ToolError("mode " + std::to_string(mode) + " is not available on the display");
  }
}

void EmulatedScreen::ClearScreen() {
  display_.ClearScreen(-1);
}

// Each colour number is plotted and the frame that the user would see is
// asked what it shows, whatever the adapter does between the two.
std::vector<Rgb> EmulatedScreen::Palette() {
  const int16_t before = display_.ReadPoint(0, 0);
  std::vector<Rgb> palette;
  Frame frame;
  for (int c = 0; c < info().colours; ++c) {
    display_.PlotPoint(0, 0, static_cast<int16_t>(c));
    display_.CopyFrame(frame);
    // The frame's pixel is an index into the frame's own palette and need not equal c, so the
    // colour is looked up through the pixel.
    palette.push_back(frame.palette[frame.pixels[0]]);
  }
  display_.PlotPoint(0, 0, before);
  return palette;
}

std::vector<uint8_t> EmulatedScreen::LoadableColours() {
  const ModeMemory memory = *MemoryOfMode(info().mode);
  std::set<uint8_t> seen;
  // Each value a byte can have is written at offset 0 and pixels 0 to 7 of the top row are read
  // after it; the set drops repeats and leaves the numbers in ascending order.
  for (int value = 0; value < 256; ++value) {
    display_.WriteMemory(memory.segment, 0, static_cast<uint8_t>(value));
    for (int x = 0; x < 8; ++x)
      seen.insert(static_cast<uint8_t>(display_.ReadPoint(static_cast<Single>(x), 0)));
  }
  display_.WriteMemory(memory.segment, 0, 0);
  return {seen.begin(), seen.end()};
}

void EmulatedScreen::Draw(const IndexedPicture& picture) {
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      display_.PlotPoint(static_cast<Single>(x), static_cast<Single>(y), picture.at(x, y));
    }
  }
}

IndexedPicture EmulatedScreen::Picture() {
  IndexedPicture picture;
  picture.mode = info().mode;
  picture.adapter = display_.profile();
  picture.width_px = info().width_px;
  picture.height_px = info().height_px;
  picture.colours.resize(static_cast<size_t>(picture.width_px) * picture.height_px);
  for (int y = 0; y < picture.height_px; ++y) {
    for (int x = 0; x < picture.width_px; ++x) {
      picture.at(x, y) = static_cast<uint8_t>(display_.PixelAt(x, y));
    }
  }
  // The pixels are already copied when Palette starts plotting over the top left one.
  picture.palette = Palette();
  return picture;
}

}  // namespace lum::image
