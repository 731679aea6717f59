#pragma once
// A picture fitted, matched and dithered to a mode: the converter's work
// between reading a picture and writing the memory image, used by to-bsv and
// by the page (which decodes pictures in the browser).
#include "image/dither.h"
#include "image/fit.h"
#include "image/preparation.h"
#include "image/rgb_image.h"

namespace lum::image {

// The picture fitted, matched and dithered to the mode's loadable colours;
// prepared for sound, `dither` is not used. The mode's colours and layout are
// the ones `adapter` shows.
IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither,
                               Preparation preparation = Preparation::kLook,
                               const AdapterProfile& adapter = {});

}  // namespace lum::image
