/*
 * Decodes a memory image file to colour numbers and writes them as an indexed PNG. The segment
 * stored in the file picks one of two paths, whole display memory or a picture block, and each
 * lists the modes its data could fit before one is chosen and the data decoded.
 */
#include "image/convert_to_png.h"

#include "image/atomic_file.h"
#include "image/block_picture.h"
#include "image/display_memory.h"
#include "image/emulated_screen.h"
#include "image/four_three_rows.h"
#include "image/memory_image_bytes.h"
#include "image/mode_inference.h"
#include "image/mode_table.h"
#include "image/png_encoder.h"

namespace lum::image {

IndexedPicture ReadModePicture(const std::vector<uint8_t>& file, std::optional<int> mode,
                               const std::string& name, const AdapterProfile& adapter) {
  const MemoryImage image = ParseMemoryImage(file, name);
  if (IsDisplaySegment(image.segment)) {
    // A mode asked for is passed along with the candidates, so ChooseMode settles it for both
    // paths.
    const int m =
        ChooseMode(ModesForDisplayMemory(image, adapter), mode, name, "the display memory");
    return DecodeDisplayMemory(image, m, name, adapter);
  }
  const int m = ChooseMode(ModesForBlock(image.data, adapter), mode, name, "the picture block");
  return DecodeBlock(image.data, m, name, adapter);
}

std::string ConvertToPng(const ToolOptions& options) {
  IndexedPicture picture =
      ReadModePicture(ReadWholeFile(options.input), options.mode, options.input, options.adapter);
  if (options.aspect) {
    // The screen is made only for the mode's full size, which the stretch needs because the
    // picture may be a smaller block.
    EmulatedScreen screen(picture.mode, options.adapter);
    picture = StretchTo43(picture, screen.info().width_px, screen.info().height_px);
  }
  WriteFileAtomically(options.output, EncodeIndexedPng(picture));
  // The size reported is that of the PNG, after any stretch.
  return options.output + ": mode " + std::to_string(picture.mode) + ", " +
         std::to_string(picture.width_px) + " x " + std::to_string(picture.height_px) + " pixels";
}

}  // namespace lum::image
