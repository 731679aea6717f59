/*
 * Reads a picture, fits it to a mode's screen, packs that as display memory and writes it out. The
 * output is touched only once all the bytes are ready, so an error in an earlier step leaves an
 * existing file alone.
 */
#include "image/convert_to_bsv.h"

#include "image/atomic_file.h"
#include "image/display_memory.h"
#include "image/emulated_screen.h"
#include "image/picture_reader.h"

namespace lum::image {

std::string ConvertToBsv(const ToolOptions& options) {
  const bool for_sound = options.preparation == Preparation::kSound;
  // A mode given in the options wins over SoundMode().
  const int mode = options.mode ? *options.mode : SoundMode();
  const RgbImage source = ReadPicture(options.input, options.max_pixels);
  const IndexedPicture picture = MakeModePicture(source, mode, options.fit, options.dither,
                                                 options.preparation, options.adapter);
  const std::vector<uint8_t> bytes = PackMemoryImage(EncodeDisplayMemory(picture));
  WriteFileAtomically(options.output, bytes);
  // The mode is reported only when it was picked here; a caller who named one gets an empty
  // string.
  if (for_sound) return options.mode ? "" : "mode " + std::to_string(mode);
  return options.output + ": mode " + std::to_string(picture.mode) + ", " +
         std::to_string(picture.width_px) + " x " + std::to_string(picture.height_px) +
         " pixels, " + std::to_string(bytes.size()) + " bytes";
}

}  // namespace lum::image
