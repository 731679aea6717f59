// PNG through libpng. libpng reports an error by a longjmp back to the
// setjmp of the call that started the work; the functions holding a setjmp
// below keep only plain data, so the jump skips no destructor.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "image/picture_formats.h"
#include "image/picture_reader.h"

namespace lum::image {
namespace {

// Shared by the callbacks: libpng keeps its address as both error and read pointer, so it must
// outlive the PngReader. `at` never exceeds `size`.
struct PngSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  char message[256] = {};
};

// Must not return to libpng. The text, cut to 255 characters if longer, is stored before the jump
// so that DecodePng can report it once ReadHeader or ReadRows has returned false.
void OnPngError(png_structp png, png_const_charp why) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(source->message, sizeof source->message, "%s", why ? why : "unknown error");
  png_longjmp(png, 1);
}

// An empty handler in place of libpng's default, which would print warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadPngBytes(png_structp png, png_bytep out, size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compared with what is left rather than by adding to `at`, so a huge count cannot overflow.
  // png_error does not return, so the copy runs only when enough bytes remain.
  if (count > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

// Owns both libpng structs. ReadHeader must succeed before ReadRows, which relies on the
// transforms and the pass count set there.
class PngReader {
 public:
  explicit PngReader(PngSource& source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {}
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ok() const { return info_ != nullptr; }

  // The header, and libpng told to give 8-bit RGB rows.
  bool ReadHeader(png_uint_32& width_px, png_uint_32& height_px) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_user_limits(png_, kMaxSidePx, kMaxSidePx);
    png_set_chunk_cache_max(png_, 1000);
    png_set_chunk_malloc_max(png_, 8u << 20);
    png_set_read_fn(png_, png_get_error_ptr(png_), ReadPngBytes);
    png_read_info(png_, info_);
    const int colour = png_get_color_type(png_, info_);
    png_set_strip_16(png_);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
    if (!(colour & PNG_COLOR_MASK_COLOR)) {
      png_set_expand_gray_1_2_4_to_8(png_);
      png_set_gray_to_rgb(png_);
    }
    png_set_strip_alpha(png_);
    passes_ = png_set_interlace_handling(png_);
    // Applies the transforms requested above to the info; only after this does the row size
    // describe the converted rows.
    png_read_update_info(png_, info_);
    width_px = png_get_image_width(png_, info_);
    height_px = png_get_image_height(png_, info_);
    // The caller's buffer has 3 bytes a pixel, so a row 100 pixels wide must be 300 bytes; a
    // longer one would overrun it.
    if (png_get_rowbytes(png_, info_) != size_t{width_px} * 3) png_error(png_, "not 8-bit RGB");
    return true;
  }

  // Every row of every pass into `rgb`, 3 bytes a pixel.
  bool ReadRows(uint8_t* rgb, size_t row_bytes, png_uint_32 height_px) {
    // The jump target set in ReadHeader died when that method returned, so this one needs its own.
    if (setjmp(png_jmpbuf(png_))) return false;
    for (int pass = 0; pass < passes_; ++pass) {
      // An interlaced file takes several passes over the same rows, each adding pixels, so the
      // buffer must keep its contents between them.
      for (png_uint_32 y = 0; y < height_px; ++y) png_read_row(png_, rgb + y * row_bytes, nullptr);
    }
    return true;
  }

 private:
  png_structp png_;
  png_infop info_;
  int passes_ = 1;
};

// IHDR comes first: its size is checked before libpng reads further.
void CheckHeaderSize(std::span<const uint8_t> bytes, const PictureCheck& check) {
  // The 24 bytes are the signature (8), the chunk's length and type (4 each), the width at 16 and
  // the height at 20. Anything else is left for libpng to report.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return;
  const auto word = [&](size_t at) {
    // Big-endian: 00 00 01 40 gives 320.
    return uint64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  check.Size(word(16), word(20));
}

}  // namespace

RgbImage DecodePng(std::span<const uint8_t> bytes, const PictureCheck& check) {
  CheckHeaderSize(bytes, check);
  PngSource source{bytes.data(), bytes.size()};
  PngReader reader(source);
  if (!reader.ok()) check.Fail("not enough memory for the PNG reader");
  png_uint_32 width_px = 0, height_px = 0;
  if (!reader.ReadHeader(width_px, height_px)) check.Broken("PNG", source.message);
  // Allocated outside the functions that hold a setjmp, so no jump crosses the vector's
  // destructor.
  RgbImage image = check.Allocate(width_px, height_px);
  static_assert(sizeof(Rgb) == 3, "rows are read straight into the pixels");
  if (!reader.ReadRows(reinterpret_cast<uint8_t*>(image.pixels.data()), size_t{width_px} * 3,
                       height_px)) {
    check.Broken("PNG", source.message);
  }
  return image;
}

}  // namespace lum::image
