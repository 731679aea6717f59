/*
 * Turns an RGB picture into colour numbers for one mode; the emulated screen only supplies the
 * size, palette and loadable colours, and the picture is never drawn on it.
 */
#include "image/mode_picture.h"

#include "image/emulated_screen.h"

namespace lum::image {

IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither) {
  EmulatedScreen screen(mode);
  IndexedPicture picture;
  picture.mode = mode;
  picture.width_px = screen.info().width_px;
  picture.height_px = screen.info().height_px;
  picture.palette = screen.Palette();
  // The palette covers every colour number, but the matcher is also given the loadable ones.
  const ColourMatcher matcher(screen.LoadableColours(), picture.palette);
  const LinearImage fitted = FitPicture(source, picture.width_px, picture.height_px, fit);
  picture.colours = Quantise(fitted, matcher, dither);
  return picture;
}

}  // namespace lum::image
