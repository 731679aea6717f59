// Arbitrary files for the picture reader, in every format it knows (the
// first bytes choose the reader, as for a file). A file is read or refused
// with a ToolError; a picture read is within the limit and whole.
#include <cstdint>
#include <cstdlib>

#include "image/picture_reader.h"
#include "image/tool_error.h"

namespace {

// Low enough that a claimed size the reader accepts still decodes quickly.
constexpr uint64_t kFuzzMaxPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lum::image;
  try {
    const RgbImage image = DecodePicture({data, size}, "fuzz", kFuzzMaxPixels);
    const uint64_t pixels = uint64_t(image.width_px) * uint64_t(image.height_px);
    if (image.width_px <= 0 || image.height_px <= 0 || pixels > kFuzzMaxPixels ||
        image.pixels.size() != pixels) {
      std::abort();
    }
  } catch (const ToolError&) {
  }
  return 0;
}
