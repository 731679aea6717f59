/*
 * Turns an RGB picture into the colour numbers of a screen mode. An emulated screen supplies the
 * size, palette and loadable colours, the source is resampled to that size, and the preparation
 * decides whether the sound routines or the plain quantiser choose the colours.
 */
#include "image/mode_picture.h"

#include "image/emulated_screen.h"
#include "image/sound_ladder.h"

namespace lum::image {
namespace {

// The longest walk a picture prepared for sound in 256 colours may make.
constexpr double kSoundMinutes = 50;

}  // namespace

IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither,
                               Preparation preparation, const AdapterProfile& adapter) {
  EmulatedScreen screen(mode, adapter);
  IndexedPicture picture;
  picture.mode = mode;
  picture.adapter = adapter;
  picture.width_px = screen.info().width_px;
  picture.height_px = screen.info().height_px;
  picture.palette = screen.Palette();
  // Only these numbers are offered for matching, since a colour that no loaded byte shows could
  // not be carried in a memory image.
  const std::vector<uint8_t> loadable = screen.LoadableColours();
  const LinearImage fitted = FitPicture(source, picture.width_px, picture.height_px, fit);
  if (preparation == Preparation::kSound) {
    const auto chains = SoundChains(screen.info().colours, loadable, picture.palette);
    // The choice follows the mode's colour count, not how many colours are loadable.
    picture.colours = screen.info().colours == 256
                          ? WalkDiffusion(fitted, chains, picture.palette, kSoundMinutes)
                          : SoundLadder(fitted, chains, picture.palette);
  } else {
    picture.colours = Quantise(fitted, ColourMatcher(loadable, picture.palette), dither);
  }
  return picture;
}

}  // namespace lum::image
