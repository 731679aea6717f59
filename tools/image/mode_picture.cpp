#include "image/mode_picture.h"

#include "image/emulated_screen.h"
#include "image/sound_ladder.h"

namespace lum::image {

IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither,
                               Preparation preparation) {
  EmulatedScreen screen(mode);
  IndexedPicture picture;
  picture.mode = mode;
  picture.width_px = screen.info().width_px;
  picture.height_px = screen.info().height_px;
  picture.palette = screen.Palette();
  const std::vector<uint8_t> loadable = screen.LoadableColours();
  const LinearImage fitted = FitPicture(source, picture.width_px, picture.height_px, fit);
  if (preparation == Preparation::kSound) {
    picture.colours = LadderDither(
        fitted, SoundChains(screen.info().colours, loadable, picture.palette), picture.palette);
  } else {
    picture.colours = Quantise(fitted, ColourMatcher(loadable, picture.palette), dither);
  }
  return picture;
}

}  // namespace lum::image
