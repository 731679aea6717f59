// JPEG through libjpeg. Its errors, and the warnings that mean missing or
// corrupt data, end in a longjmp back to the setjmp of the call that started
// the work; the functions holding a setjmp keep only plain data, so the jump
// skips no destructor. Nothing of libjpeg's reaches the terminal.
#include <cstdio>
// (jpeglib.h needs FILE declared first)
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "image/picture_formats.h"

namespace lum::image {
namespace {

// A progressive file may repeat scans without end; real ones have a dozen.
constexpr int kMostScans = 500;  // as the message says

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX + 64];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (info->err->msg_code == JERR_NO_BACKING_STORE) {
    std::snprintf(errors->message, sizeof errors->message,
                  "it needs more memory than a picture of its size");
  } else {
    info->err->format_message(info, errors->message);
  }
  std::longjmp(errors->jump, 1);
}

bool Harmless(int code) {
  return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC;
}

void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && !Harmless(info->err->msg_code)) OnJpegError(info);
}

void SayNothing(j_common_ptr) {}

[[noreturn]] void Stop(j_common_ptr info, const char* why) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::snprintf(errors->message, sizeof errors->message, "%s", why);
  std::longjmp(errors->jump, 1);
}

void OnJpegProgress(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMostScans) Stop(info, "more than 500 scans");
}

class JpegReader {
 public:
  JpegReader() {
    info_.err = jpeg_std_error(&errors_.manager);
    errors_.manager.error_exit = OnJpegError;
    errors_.manager.emit_message = OnJpegMessage;
    errors_.manager.output_message = SayNothing;
    progress_.progress_monitor = OnJpegProgress;
  }
  ~JpegReader() { jpeg_destroy_decompress(&info_); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  const char* message() const { return errors_.message; }
  const jpeg_decompress_struct& info() const { return info_; }

  bool ReadHeader(std::span<const uint8_t> bytes) {
    if (setjmp(errors_.jump)) return false;
    jpeg_create_decompress(&info_);
    info_.progress = &progress_;
    jpeg_mem_src(&info_, bytes.data(), bytes.size());
    jpeg_read_header(&info_, TRUE);
    return true;
  }

  // Row by row into `rgb`; four-colour (Adobe CMYK) files are turned to RGB.
  bool ReadRows(Rgb* rgb) {
    if (setjmp(errors_.jump)) return false;
    const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Coefficients of a progressive file, the rows of the colour stages.
    const uint64_t pixels = uint64_t{info_.image_width} * info_.image_height;
    info_.mem->max_memory_to_use = static_cast<long>(pixels * 12 + (16u << 20));
    jpeg_start_decompress(&info_);
    const JDIMENSION width = info_.output_width;
    const auto common = reinterpret_cast<j_common_ptr>(&info_);
    if (width != info_.image_width || info_.output_height != info_.image_height) {
      Stop(common, "the output size differs from the header");
    }
    JSAMPARRAY row =
        (*info_.mem->alloc_sarray)(common, JPOOL_IMAGE, width * info_.output_components, 1);
    while (info_.output_scanline < info_.output_height) {
      Rgb* out = rgb + size_t{info_.output_scanline} * width;
      if (jpeg_read_scanlines(&info_, row, 1) != 1) Stop(common, "a row is missing");
      const JSAMPLE* in = row[0];
      for (size_t x = 0; x < width; ++x) {
        if (cmyk) {
          // Adobe writes CMYK inverted: each byte is already 255 - ink.
          const unsigned k = in[4 * x + 3];
          out[x] = Rgb{static_cast<uint8_t>((in[4 * x] * k + 127) / 255),
                       static_cast<uint8_t>((in[4 * x + 1] * k + 127) / 255),
                       static_cast<uint8_t>((in[4 * x + 2] * k + 127) / 255)};
        } else {
          out[x] = Rgb{in[3 * x], in[3 * x + 1], in[3 * x + 2]};
        }
      }
    }
    return true;
  }

 private:
  jpeg_decompress_struct info_{};
  JpegErrors errors_{};
  jpeg_progress_mgr progress_{};
};

}  // namespace

RgbImage DecodeJpeg(std::span<const uint8_t> bytes, const PictureCheck& check) {
  JpegReader reader;
  if (!reader.ReadHeader(bytes)) check.Broken("JPEG", reader.message());
  RgbImage image = check.Allocate(reader.info().image_width, reader.info().image_height);
  if (!reader.ReadRows(image.pixels.data())) check.Broken("JPEG", reader.message());
  return image;
}

}  // namespace lum::image
