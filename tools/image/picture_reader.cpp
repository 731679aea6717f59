/*
 * Turns a picture file into pixels in two stages: the file is read into memory up to a byte limit
 * derived from the pixel limit, then its first bytes choose the decoder. Each decoder is handed a
 * PictureCheck that carries the picture's name and pixel limit, so size checks, allocation and
 * error texts are the same for all formats. Failures found here leave as ToolError.
 */
#include "image/picture_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "image/picture_formats.h"
#include "image/tool_error.h"
#include "output/error_text.h"

namespace lum::image {
namespace {

// What the file of the largest picture allowed can take: 8 bytes a pixel
// (16-bit RGBA stored flat) and room for what a camera adds.
uint64_t LargestFileBytes(uint64_t max_pixels) {
  // The cap comes before the multiplication so that a huge max_pixels cannot overflow it. The
  // default of 64,000,000 pixels gives 512,000,000 + 16,777,216 bytes.
  return std::min(max_pixels, kLargestMaxPixels) * 8 + (16u << 20);
}

// Owns the descriptor and closes it on every way out, exceptions included. It cannot be copied, as
// two owners would close the same descriptor twice.
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The whole file, or a ToolError once it is larger than `limit` (a pipe or
// a device is read the same way, so its size need not be known).
std::vector<uint8_t> ReadAtMost(const std::filesystem::path& path, uint64_t limit,
                                uint64_t max_pixels) {
  const OpenFile file(path);
  if (file.fd() < 0) throw ToolError(path.string() + ": cannot open the picture");
  const auto too_large = [&] {
    return ToolError(path.string() + ": more than " + std::to_string(limit) +
                     " bytes, more than a picture of at most " + std::to_string(max_pixels) +
                     " pixels needs (--max-pixels)");
  };
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(file.fd(), &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<uint64_t>(info.st_size) > limit) throw too_large();
    bytes.resize(static_cast<size_t>(info.st_size) + 1);  // the 1 sees the end at once
  }
  size_t used = 0;
  // The size from fstat is only a first guess: reading goes on until read returns 0, so a file
  // that grows meanwhile is still read to its end or refused.
  for (;;) {
    if (used == bytes.size()) {
      // The buffer never grows past limit + 1 bytes, so a full one of that size proves the file
      // too large. With a limit of 100,000 a pipe's buffer goes from 65,536 to 100,001 bytes, and
      // filling that throws. std::clamp needs limit + 1 to be at least 64 KB, which the 16 MB in
      // LargestFileBytes ensures.
      if (bytes.size() > limit) throw too_large();
      bytes.resize(std::clamp<uint64_t>(bytes.size() * 2, 64u << 10, limit + 1));
    }
    const ssize_t n = ::read(file.fd(), bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      throw ToolError(path.string() + ": cannot read the picture (" + ErrorText(errno) + ")");
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  // Drops the unread tail, so that decoders see only bytes of the file.
  bytes.resize(used);
  return bytes;
}

bool StartsWith(std::span<const uint8_t> bytes, size_t at, std::string_view magic) {
  // The length is tested first, so short input is never read past its end. The cast matters where
  // char is signed: 0x89 would otherwise compare as a negative number.
  return bytes.size() >= at + magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

}  // namespace

void PictureCheck::Size(uint64_t width_px, uint64_t height_px) const {
  const std::string size = std::to_string(width_px) + " x " + std::to_string(height_px) + " pixels";
  if (width_px == 0 || height_px == 0) Fail(size + ", an empty picture");
  if (width_px > kMaxSidePx || height_px > kMaxSidePx) {
    Fail(size + " is more than " + std::to_string(kMaxSidePx) + " on a side");
  }
  // Both sides are at most 32,768 by now, so the product is at most 2^30 and cannot overflow.
  if (width_px * height_px > max_) {
    Fail(size + " is more than the limit of " + std::to_string(max_) + " pixels (--max-pixels)");
  }
}

RgbImage PictureCheck::Allocate(uint64_t width_px, uint64_t height_px) const {
  // Checked again here, so the casts to int and the pixel count below hold even if a caller
  // skipped Size.
  Size(width_px, height_px);
  RgbImage image;
  image.width_px = static_cast<int>(width_px);
  image.height_px = static_cast<int>(height_px);
  try {
    image.pixels.resize(width_px * height_px);
  } catch (const std::bad_alloc&) {
    Fail("not enough memory for " + std::to_string(width_px) + " x " + std::to_string(height_px) +
         " pixels");
  }
  return image;
}

void PictureCheck::Broken(const char* format, const std::string& why) const {
  Fail(std::string("broken ") + format + " picture (" + why + ")");
}

void PictureCheck::Fail(const std::string& what) const {
  throw ToolError(name_ + ": " + what);
}

RgbImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name,
                       uint64_t max_pixels) {
  const PictureCheck check(name, max_pixels);
  if (StartsWith(bytes, 0, "\x89PNG\r\n\x1a\n")) return DecodePng(bytes, check);
  if (StartsWith(bytes, 0, "\xFF\xD8\xFF")) return DecodeJpeg(bytes, check);
  if (StartsWith(bytes, 0, "GIF87a") || StartsWith(bytes, 0, "GIF89a")) {
    return DecodeGif(bytes, check);
  }
  // Other formats share the RIFF container; the kind stands at byte 8, after the four-byte length.
  if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WEBP")) {
    return DecodeWebp(bytes, check);
  }
  if (StartsWith(bytes, 0, "BM")) return DecodeBmp(bytes, check);
  check.Fail("not a PNG, JPEG, GIF, WebP or BMP picture");
}

RgbImage ReadPicture(const std::filesystem::path& path, uint64_t max_pixels) {
  // The decoders get a view of this buffer, so it has to outlive the call below.
  const std::vector<uint8_t> bytes = ReadAtMost(path, LargestFileBytes(max_pixels), max_pixels);
  return DecodePicture(bytes, path.string(), max_pixels);
}

}  // namespace lum::image
