// BMP, read by hand and strictly: uncompressed rows of 1, 4 or 8 bits
// through a palette, or 16, 24 or 32 bits of colour (with bit masks).
//
//   offset  size  file header
//        0     2  "BM"
//       10     4  where the rows begin
//   offset  size  info header (40 bytes or longer; the old 12-byte form
//                 has 16-bit width and height and no fields after bits)
//       14     4  its size: 12, 40, 52, 56, 108 or 124
//       18     4  width, pixels
//       22     4  height, pixels; negative: the top row first
//       26     2  planes, 1
//       28     2  bits a pixel
//       30     4  compression: 0 none, 3 bit masks
//       46     4  colours in the palette (0: all of them)
//       54    12  red, green, blue masks (in the header from 52 bytes on,
//                 else after it when the compression is 3)
//
// Then the palette (4 bytes a colour, blue first; 3 for the 12-byte form)
// and, at the offset, the rows, bottom row first unless the height is
// negative, each padded to a multiple of 4 bytes.
#include <bit>

#include "image/picture_formats.h"

namespace lum::image {
namespace {

constexpr uint32_t kNoCompression = 0;
constexpr uint32_t kBitMasks = 3;

class BmpBytes {
 public:
  explicit BmpBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Has(uint64_t at, uint64_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  uint32_t U16(size_t at) const { return bytes_[at] | bytes_[at + 1] << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }
  const uint8_t* At(size_t at) const { return bytes_.data() + at; }

 private:
  std::span<const uint8_t> bytes_;
};

// One channel of a packed pixel, scaled to 0..255.
class Channel {
 public:
  Channel() = default;
  explicit Channel(uint32_t mask)
      : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), top_(mask >> shift_) {}
  bool contiguous() const { return (top_ & (top_ + 1)) == 0; }
  uint8_t Of(uint32_t pixel) const {
    if (top_ == 0) return 0;
    return static_cast<uint8_t>((uint64_t{(pixel & mask_) >> shift_} * 255 + top_ / 2) / top_);
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  uint32_t top_ = 0;
};

struct BmpHeader {
  uint64_t width_px = 0;
  uint64_t height_px = 0;
  bool top_first = false;
  uint32_t bits = 0;
  uint32_t compression = 0;
  uint64_t palette_at = 0;
  uint32_t palette_entry_bytes = 4;
  uint64_t palette_colours = 0;
  uint64_t rows_at = 0;
  Channel red, green, blue;
};

BmpHeader ReadHeader(const BmpBytes& in, const PictureCheck& check) {
  if (!in.Has(0, 18)) check.Broken("BMP", "the file ends early");
  BmpHeader h;
  h.rows_at = in.U32(10);
  const uint32_t header_bytes = in.U32(14);
  const bool old_form = header_bytes == 12;
  if (!old_form && header_bytes != 40 && header_bytes != 52 && header_bytes != 56 &&
      header_bytes != 108 && header_bytes != 124) {
    check.Broken("BMP", "an unknown header of " + std::to_string(header_bytes) + " bytes");
  }
  if (!in.Has(14, header_bytes)) check.Broken("BMP", "the file ends early");
  int64_t height = 0;
  if (old_form) {
    h.width_px = in.U16(18);
    height = in.U16(20);
  } else {
    h.width_px = in.U32(18);
    height = static_cast<int32_t>(in.U32(22));
    if (h.width_px > INT32_MAX) check.Broken("BMP", "a negative width");
  }
  h.top_first = height < 0;
  h.height_px = static_cast<uint64_t>(h.top_first ? -height : height);
  check.Size(h.width_px, h.height_px);
  const size_t after = old_form ? 22 : 26;
  if (in.U16(after) != 1) check.Broken("BMP", "not 1 plane");
  h.bits = in.U16(after + 2);
  h.compression = old_form ? kNoCompression : in.U32(30);
  h.palette_entry_bytes = old_form ? 3 : 4;
  h.palette_at = 14 + header_bytes;
  if (h.compression == kBitMasks && header_bytes == 40) h.palette_at += 12;
  if (h.bits <= 8) {
    const uint32_t listed = old_form ? 0 : in.U32(46);
    h.palette_colours = listed ? listed : uint64_t{1} << h.bits;
    if (h.palette_colours > 256) check.Broken("BMP", "more than 256 palette colours");
  }
  return h;
}

void ReadMasks(const BmpBytes& in, BmpHeader& h, const PictureCheck& check) {
  if (h.compression == kBitMasks) {
    if (h.bits != 16 && h.bits != 32) check.Broken("BMP", "bit masks on a palette picture");
    if (!in.Has(54, 12)) check.Broken("BMP", "the file ends early");
    h.red = Channel(in.U32(54)), h.green = Channel(in.U32(58)), h.blue = Channel(in.U32(62));
    if (!h.red.contiguous() || !h.green.contiguous() || !h.blue.contiguous()) {
      check.Broken("BMP", "a bit mask with gaps");
    }
  } else if (h.compression != kNoCompression) {
    check.Fail("a compressed BMP picture (compression " + std::to_string(h.compression) +
               "); only uncompressed ones are read");
  } else if (h.bits == 16) {
    h.red = Channel(0x7C00), h.green = Channel(0x03E0), h.blue = Channel(0x001F);
  } else {
    h.red = Channel(0xFF0000), h.green = Channel(0xFF00), h.blue = Channel(0xFF);
  }
}

Rgb PixelOf(const BmpHeader& h, const uint8_t* row, uint64_t x, const Rgb* palette,
            const PictureCheck& check) {
  switch (h.bits) {
    case 1:
    case 4:
    case 8: {
      const uint64_t bit = x * h.bits;
      const unsigned index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
      if (index >= h.palette_colours) {
        check.Broken("BMP", "colour " + std::to_string(index) + " is not in its palette");
      }
      return palette[index];
    }
    case 24:
      return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 16: {
      const uint32_t p = row[2 * x] | row[2 * x + 1] << 8;
      return Rgb{h.red.Of(p), h.green.Of(p), h.blue.Of(p)};
    }
    default: {
      const uint8_t* q = row + 4 * x;
      const uint32_t p = q[0] | q[1] << 8 | q[2] << 16 | uint32_t{q[3]} << 24;
      return Rgb{h.red.Of(p), h.green.Of(p), h.blue.Of(p)};
    }
  }
}

}  // namespace

RgbImage DecodeBmp(std::span<const uint8_t> bytes, const PictureCheck& check) {
  const BmpBytes in(bytes);
  BmpHeader h = ReadHeader(in, check);
  const uint32_t b = h.bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) {
    check.Broken("BMP", std::to_string(b) + " bits a pixel");
  }
  ReadMasks(in, h, check);
  Rgb palette[256];
  if (!in.Has(h.palette_at, h.palette_colours * h.palette_entry_bytes)) {
    check.Broken("BMP", "the file ends early");
  }
  for (uint64_t i = 0; i < h.palette_colours; ++i) {
    const uint8_t* e = in.At(h.palette_at + i * h.palette_entry_bytes);
    palette[i] = Rgb{e[2], e[1], e[0]};
  }
  const uint64_t row_bytes = (h.width_px * h.bits + 31) / 32 * 4;
  if (!in.Has(h.rows_at, row_bytes * h.height_px)) check.Broken("BMP", "the file ends early");
  RgbImage image = check.Allocate(h.width_px, h.height_px);
  for (uint64_t y = 0; y < h.height_px; ++y) {
    const uint8_t* row = in.At(h.rows_at + y * row_bytes);
    const int out_y = static_cast<int>(h.top_first ? y : h.height_px - 1 - y);
    for (uint64_t x = 0; x < h.width_px; ++x) {
      image.at(static_cast<int>(x), out_y) = PixelOf(h, row, x, palette, check);
    }
  }
  return image;
}

}  // namespace lum::image
