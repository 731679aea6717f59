/*
 * Encodes the frame fully in memory before the OutputFile is created, so a frame that cannot be
 * encoded throws without the output being touched.
 */
#include "runtime/display/frame_png.h"

#include <stdexcept>

#include "output/output_file.h"
#include "output/png_encoder.h"

namespace lum {

std::vector<uint8_t> EncodeFramePng(const Frame& frame, const std::filesystem::path& path) {
  // Both sizes are tested before the cast to size_t, where a negative one would turn huge. A
  // longer buffer passes: 320 x 200 needs at least 64000 bytes.
  if (frame.width_px <= 0 || frame.height_px <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width_px) * frame.height_px) {
    throw std::runtime_error("no picture to write to " + path.string());
  }
  auto png = EncodePng({frame.width_px, frame.height_px, PngPixels::kPalette, frame.pixels.data(),
                        frame.palette.data(), 256});
  if (!png) throw OutputError(path.string() + ": the PNG could not be made");
  return std::move(*png);
}

void WriteFramePng(const Frame& frame, const std::filesystem::path& path) {
  const std::vector<uint8_t> png = EncodeFramePng(frame, path);
  OutputFile file(path.string(), nullptr, OutputFile::Shown::kWhenWhole);
  file.Write(png.data(), png.size());
  file.Finish();
  if (file.failed()) throw OutputError(file.failure().line());
}

}  // namespace lum
