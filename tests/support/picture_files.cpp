/*
 * Builds the bytes of test pictures from a function that gives the colour of each pixel.
 * MakeInputPicture puts the seven-byte header of MakeMemoryImage before the screen bytes of
 * MakeDisplayMemory, while MakeBlockImage packs a rectangle of its own size, row by row and plane
 * by plane. LayoutOf is the shared table behind the screen pictures and the mode sizes, and it
 * throws for a mode it does not list.
 */
#include "support/picture_files.h"

#include <stdexcept>

namespace lum::test {
namespace {

struct Layout {
  int width_px, height_px;
  int bits_per_pixel;  // in the byte a pixel lives in
  int banks;           // interleaved 8 KB banks (modes 1 to 4), or 1
  int row_bytes;
  size_t bytes;  // the stretch of display memory the file holds
};

// In modes 7 to 12 the size is that of one bit per pixel: 640 x 350 / 8 = 28000 bytes for mode 9.
// Modes 1 to 4 count whole banks, so some bytes at the end of each bank belong to no pixel: in
// mode 1 the 100 rows of a bank fill 8000 of its 8192 bytes.
Layout LayoutOf(int mode) {
  switch (mode) {
    case 1:
      return {320, 200, 2, 2, 80, 16384};
    case 2:
      return {640, 200, 1, 2, 80, 16384};
    case 3:
      return {720, 348, 1, 4, 90, 32768};
    case 4:
      return {640, 400, 1, 4, 80, 32768};
    case 7:
      return {320, 200, 1, 1, 40, 8000};
    case 8:
      return {640, 200, 1, 1, 80, 16000};
    case 9:
    case 10:
      return {640, 350, 1, 1, 80, 28000};
    case 11:
    case 12:
      return {640, 480, 1, 1, 80, 38400};
    case 13:
      return {320, 200, 8, 1, 320, 64000};
    default:
      throw std::invalid_argument("no input picture for mode " + std::to_string(mode));
  }
}

void AppendWord(std::string& out, uint16_t word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>(word >> 8);
}

}  // namespace

std::string MakeMemoryImage(uint16_t segment, uint16_t offset, uint16_t length,
                            const std::string& data) {
  std::string file(1, static_cast<char>(0xFD));
  AppendWord(file, segment);
  AppendWord(file, offset);
  AppendWord(file, length);
  return file + data;
}

std::string MakeMemoryImage(uint16_t segment, uint16_t offset, const std::string& data) {
  return MakeMemoryImage(segment, offset, static_cast<uint16_t>(data.size()), data);
}

std::string MakeDisplayMemory(int mode, const std::function<int(int x, int y)>& colour) {
  const Layout l = LayoutOf(mode);
  std::string memory(l.bytes, '\0');
  const int per_byte = 8 / l.bits_per_pixel;
  const int mask = (1 << l.bits_per_pixel) - 1;
  for (int y = 0; y < l.height_px; ++y) {
    for (int x = 0; x < l.width_px; ++x) {
      // Neighbouring rows lie in different banks. Pixel (5, 3) in mode 1 is in bank 1, row 1 of
      // that bank, byte 1: 8192 + 80 + 1 = 8273.
      const size_t at = 8192 * (y % l.banks) + l.row_bytes * (y / l.banks) + x / per_byte;
      const int c = colour(x, y);
      // With one bit per pixel a mask would turn colour 2 into 0, so the test is for non-zero
      // instead.
      const int bits = l.bits_per_pixel == 1 ? (c != 0 ? 1 : 0) : (c & mask);
      // The leftmost pixel takes the highest bits: x = 5 at 2 bits is the second in its byte, so
      // the shift is 8 - 2 * 2 = 4.
      const int shift = 8 - l.bits_per_pixel * (x % per_byte + 1);
      memory[at] = static_cast<char>(static_cast<uint8_t>(memory[at]) | (bits << shift));
    }
  }
  return memory;
}

std::string MakeInputPicture(int mode, const std::function<int(int x, int y)>& colour) {
  // The longest stretch, 64000 bytes in mode 13, still fits the 16-bit length of the header.
  return MakeMemoryImage(ModeSegment(mode), 0, MakeDisplayMemory(mode, colour));
}

std::string MakeBlockImage(int mode, int width_px, int height_px,
                           const std::function<int(int x, int y)>& colour) {
  const int b = mode == 1 ? 2 : mode == 13 ? 8 : 1;
  const int planes = mode == 10 ? 2 : (mode >= 7 && mode <= 12 && mode != 11) ? 4 : 1;
  const int word0 = width_px * b;
  const int row_bytes = (word0 + 7) / 8;
  std::string block;
  AppendWord(block, static_cast<uint16_t>(word0));
  AppendWord(block, static_cast<uint16_t>(height_px));
  for (int y = 0; y < height_px; ++y) {
    for (int plane = 0; plane < planes; ++plane) {
      // Each plane row starts on a new byte, and the bits left over at its end stay zero: 5 pixels
      // in mode 1 take 10 bits, hence 2 bytes.
      std::string row(row_bytes, '\0');
      for (int x = 0; x < width_px; ++x) {
        const int c = colour(x, y);
        const int bits = planes == 1 ? c & ((1 << b) - 1) : (c >> plane) & 1;
        const int bit = x * b;
        row[bit / 8] = static_cast<char>(row[bit / 8] | bits << (8 - b - bit % 8));
      }
      block += row;
    }
  }
  return block;
}

int LoadedColour(int mode, int colour) {
  switch (mode) {
    case 1:
      return colour & 3;
    case 13:
      return colour & 0xFF;
    case 7:
    case 8:
    case 9:
    case 12:
      return colour != 0 ? 15 : 0;
    case 10:
      return colour != 0 ? 3 : 0;
    default:
      return colour != 0 ? 1 : 0;
  }
}

int ModeWidthPx(int mode) {
  return LayoutOf(mode).width_px;
}
int ModeHeightPx(int mode) {
  return LayoutOf(mode).height_px;
}

uint16_t ModeSegment(int mode) {
  switch (mode) {
    case 1:
    case 2:
    case 4:
      return 0xB800;
    case 3:
      return 0xB000;
    default:
      return 0xA000;
  }
}

}  // namespace lum::test
