#include "image/convert_to_bsv.h"

#include "image/atomic_file.h"
#include "image/display_memory.h"
#include "image/emulated_screen.h"
#include "image/picture_reader.h"

namespace lum::image {

IndexedPicture MakeModePicture(const RgbImage& source, int mode, FitMode fit, DitherMode dither) {
  EmulatedScreen screen(mode);
  IndexedPicture picture;
  picture.mode = mode;
  picture.width_px = screen.info().width_px;
  picture.height_px = screen.info().height_px;
  picture.palette = screen.Palette();
  const ColourMatcher matcher(screen.LoadableColours(), picture.palette);
  const LinearImage fitted = FitPicture(source, picture.width_px, picture.height_px, fit);
  picture.colours = Quantise(fitted, matcher, dither);
  return picture;
}

std::string ConvertToBsv(const ToolOptions& options) {
  const RgbImage source = ReadPicture(options.input, options.max_pixels);
  const IndexedPicture picture =
      MakeModePicture(source, *options.mode, options.fit, options.dither);
  const std::vector<uint8_t> bytes = PackMemoryImage(EncodeDisplayMemory(picture));
  WriteFileAtomically(options.output, bytes);
  return options.output + ": mode " + std::to_string(picture.mode) + ", " +
         std::to_string(picture.width_px) + " x " + std::to_string(picture.height_px) +
         " pixels, " + std::to_string(bytes.size()) + " bytes";
}

}  // namespace lum::image
