/*
 * Builds picture files in strings, field by field. The Le and Be helpers append to the end, so
 * calls must follow the order of the file: BMP, GIF and WebP numbers go low byte first, PNG and
 * JPEG numbers high byte first. MakeBmp writes complete pictures out of a header, a palette and
 * the rows from BmpRow. The Claimed functions put a size chosen by the caller in front of data
 * that need not match it.
 */
#include "tools/picture_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace lum::image::test {
namespace {

// Higher bits are dropped, so a negative height keeps its two's complement form: -5 is written as
// FB FF.
void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8 & 0xFF);
}
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}
void Be16(std::string& s, uint32_t v) {
  s += static_cast<char>(v >> 8 & 0xFF);
  s += static_cast<char>(v & 0xFF);
}
void Be32(std::string& s, uint32_t v) {
  Be16(s, v >> 16);
  Be16(s, v & 0xFFFF);
}

// The length counts the data alone, while the checksum covers the type and the data.
void PngChunk(std::string& png, const char* type, const std::string& data) {
  Be32(png, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  Be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                        static_cast<uInt>(body.size()))));
}

// Colours keep the order in which they first appear, and that order gives the palette indexes.
std::vector<Rgb> DistinctColours(const RgbImage& image) {
  std::vector<Rgb> colours;
  for (const Rgb& c : image.pixels) {
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  }
  return colours;
}

// The shifts drop low bits, so 16-bit layouts lose up to 7 of 255 in a channel. Pure red is 0xF800
// with masks and 0x7C00 without, as the green field is one bit narrower there.
uint32_t Packed(const Rgb& c, const BmpLayout& layout) {
  if (layout.bits == 32) return uint32_t{c.r} << 16 | c.g << 8 | c.b;
  if (layout.masks) return (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;  // 5-6-5
  return (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;                    // 5-5-5
}

// One row, with y counted from the top of the picture. BMP rows are filled up to a multiple of
// four bytes: 7 pixels of 24 bits take 21 bytes and get 3 more.
std::string BmpRow(const RgbImage& image, int y, const BmpLayout& layout,
                   const std::vector<Rgb>& palette) {
  std::string row;
  uint32_t bits = 0, count = 0;
  for (int x = 0; x < image.width_px; ++x) {
    const Rgb c = image.at(x, y);
    if (layout.bits <= 8) {
      // The colour must be in the palette; a missing one would yield an index past its end.
      const auto index = std::find(palette.begin(), palette.end(), c) - palette.begin();
      // Earlier pixels end up in the higher bits: at 4 bits, indexes 2 and 5 make the byte 0x25.
      bits = bits << layout.bits | static_cast<uint32_t>(index);
      count += layout.bits;
      if (count == 8) row += static_cast<char>(bits), bits = count = 0;
    } else if (layout.bits == 24) {
      row += static_cast<char>(c.b), row += static_cast<char>(c.g), row += static_cast<char>(c.r);
    } else if (layout.bits == 16) {
      Le16(row, Packed(c, layout));
    } else {
      Le32(row, Packed(c, layout));
    }
  }
  // A part-filled byte is moved to the high end: 13 pixels of 1 bit leave 5 bits, shifted up by 3.
  if (count) row += static_cast<char>(bits << (8 - count));
  while (row.size() % 4) row += '\0';
  return row;
}

}  // namespace

RgbImage PatternOfColours(int width_px, int height_px, int colours) {
  RgbImage image;
  image.width_px = width_px;
  image.height_px = height_px;
  for (int y = 0; y < height_px; ++y) {
    for (int x = 0; x < width_px; ++x) {
      // The factor 37 is odd, so red alone tells up to 256 values of i apart. A small picture may
      // not reach all of them: 1 x 5 pixels show at most 5 colours.
      const int i = (x * 3 + y * 5) % colours;
      image.pixels.push_back(Rgb{static_cast<uint8_t>(i * 37 % 256),
                                 static_cast<uint8_t>(255 - i * 11 % 256),
                                 static_cast<uint8_t>(i * 91 % 256)});
    }
  }
  return image;
}

std::string MakeBmp(const RgbImage& image, const BmpLayout& layout) {
  std::vector<Rgb> palette;
  if (layout.bits <= 8) palette = DistinctColours(image);
  // Without a palette the size is 0 and the check passes. The min keeps the shift in range, since
  // shifting a 32-bit number by 32 is undefined.
  if (palette.size() > (1u << std::min(layout.bits, 8))) throw std::logic_error("too many colours");
  std::string info;
  Le32(info, layout.header_bytes);
  const bool old_form = layout.header_bytes == 12;
  const int height = layout.top_first ? -image.height_px : image.height_px;
  if (old_form) {
    Le16(info, image.width_px), Le16(info, height), Le16(info, 1), Le16(info, layout.bits);
  } else {
    Le32(info, image.width_px), Le32(info, static_cast<uint32_t>(height));
    Le16(info, 1), Le16(info, layout.bits);
    Le32(info, layout.masks ? 3 : 0);
    Le32(info, 0), Le32(info, 2835), Le32(info, 2835);
    Le32(info, static_cast<uint32_t>(palette.size())), Le32(info, 0);
    if (layout.masks) {
      const bool wide = layout.bits == 32;
      // The masks go red, green, blue and must agree with the shifts in Packed.
      Le32(info, wide ? 0xFF0000 : 0xF800), Le32(info, wide ? 0xFF00 : 0x07E0);
      Le32(info, wide ? 0xFF : 0x001F);
    }
    // With a 124-byte header the masks lie inside it and zeros fill the rest. With 40 bytes they
    // follow it, and the max keeps all 52 bytes from being cut back to 40.
    info.resize(std::max<size_t>(info.size(), layout.header_bytes), '\0');
  }
  for (const Rgb& c : palette) {
    info += static_cast<char>(c.b), info += static_cast<char>(c.g), info += static_cast<char>(c.r);
    if (!old_form) info += '\0';
  }
  if (old_form && layout.bits <= 8) {  // the old form lists every colour of its bits
    // That header has no field for a colour count, so the table must be full: 40 colours at 8 bits
    // need 216 more entries, 648 bytes.
    info.resize(info.size() + 3 * ((size_t{1} << layout.bits) - palette.size()), '\0');
  }
  std::string rows;
  for (int i = 0; i < image.height_px; ++i) {
    // Rows are stored from the bottom up unless the height is negative.
    rows += BmpRow(image, layout.top_first ? i : image.height_px - 1 - i, layout, palette);
  }
  std::string bmp = "BM";
  // The file header is 14 bytes long; its last field tells where the pixels start, after the
  // header and the palette.
  Le32(bmp, static_cast<uint32_t>(14 + info.size() + rows.size()));
  Le32(bmp, 0);
  Le32(bmp, static_cast<uint32_t>(14 + info.size()));
  return bmp + info + rows;
}

std::string ClaimedGif(uint16_t screen_w, uint16_t screen_h, uint16_t frame_w, uint16_t frame_h) {
  std::string gif = "GIF89a";
  Le16(gif, screen_w), Le16(gif, screen_h);
  // The explicit lengths matter here and below: a plain literal would end at its first zero byte.
  gif += std::string("\x80\x00\x00", 3);  // a global table of 2 colours
  gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
  gif += ',';
  Le16(gif, 0), Le16(gif, 0), Le16(gif, frame_w), Le16(gif, frame_h);
  gif += std::string("\x00\x02\x02\x4C\x01\x00;", 7);  // code size 2, one tiny block
  return gif;
}

std::string ClaimedPng(uint32_t width_px, uint32_t height_px) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(header, width_px), Be32(header, height_px);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  PngChunk(png, "IHDR", header);
  // Valid data, but far too little for a large claim: at 30000 pixels a row takes 90,001 bytes, so
  // 10 MiB cover 116 rows.
  const std::vector<Bytef> zeros(10u << 20);
  std::vector<Bytef> packed(compressBound(zeros.size()));
  // Holds the room available before the call and the bytes used after it.
  uLongf packed_size = packed.size();
  compress2(packed.data(), &packed_size, zeros.data(), zeros.size(), 9);
  PngChunk(png, "IDAT",
           std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed_size)));
  PngChunk(png, "IEND", "");
  return png;
}

std::string ClaimedBmp(uint32_t width_px, uint32_t height_px, size_t file_bytes) {
  std::string bmp = "BM";
  Le32(bmp, static_cast<uint32_t>(file_bytes)), Le32(bmp, 0), Le32(bmp, 54);
  Le32(bmp, 40), Le32(bmp, width_px), Le32(bmp, height_px), Le16(bmp, 1), Le16(bmp, 24);
  // Zeros fill the file up to the size asked for, but the 54 header bytes stay whole even if
  // `file_bytes` is smaller.
  bmp.resize(std::max<size_t>(file_bytes, 54), '\0');
  return bmp;
}

std::string ClaimedJpeg(uint16_t width_px, uint16_t height_px) {
  std::string jpeg = "\xFF\xD8";
  jpeg += "\xFF\xC0";  // baseline frame, three components
  // The length counts its own two bytes: 2 + 1 + 2 + 2 + 1 and three components of 3 make 17.
  // Height comes before width.
  Be16(jpeg, 17);
  jpeg += '\x08';
  Be16(jpeg, height_px), Be16(jpeg, width_px);
  jpeg += std::string("\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 10);
  jpeg += "\xFF\xDA";
  Be16(jpeg, 12);
  jpeg += std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10);
  jpeg += std::string(64, '\0') + "\xFF\xD9";
  return jpeg;
}

std::string ClaimedWebp(uint32_t width_px, uint32_t height_px) {
  std::string stream = "\x2F";
  // Each side is stored less one in 14 bits, so 16384 becomes 16383 and just fits; a side of 0
  // would wrap around.
  Le32(stream, (width_px - 1) | (height_px - 1) << 14);
  stream += std::string(32, '\0');
  std::string webp = "RIFF";
  // The 12 counts the format tag, the chunk name and the chunk length in front of the stream.
  Le32(webp, static_cast<uint32_t>(12 + stream.size()));
  webp += "WEBPVP8L";
  Le32(webp, static_cast<uint32_t>(stream.size()));
  return webp + stream;
}

std::filesystem::path PictureFixture(const std::string& name) {
  return std::filesystem::path(LUMINOTA_SOURCE_DIR) / "tests/tools/data/pictures" / name;
}

}  // namespace lum::image::test
