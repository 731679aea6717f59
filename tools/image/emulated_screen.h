#pragma once
// The program's own display services, on their own: the one place that
// knows layouts and palettes, so a picture made here reads back in the
// program pixel for pixel.
#include <vector>

#include "image/rgb_image.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"

namespace lum::image {

class EmulatedScreen {
 public:
  // ToolError when the adapter does not offer the mode.
  explicit EmulatedScreen(int mode, const AdapterProfile& adapter = {});

  Display& display() { return display_; }
  const ScreenModeInfo& info() const { return display_.mode(); }

  // The colour shown for each colour number of the mode, 0 .. colours - 1.
  std::vector<Rgb> Palette();
  // The colour numbers that some byte loaded into display memory shows.
  std::vector<uint8_t> LoadableColours();
  // Every pixel drawn with its colour number.
  void Draw(const IndexedPicture& picture);
  // The screen as colour numbers, with Palette().
  IndexedPicture Picture();
  void ClearScreen();

 private:
  ProgramEnding ending_;
  Display display_;
};

}  // namespace lum::image
