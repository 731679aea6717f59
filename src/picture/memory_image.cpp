/*
 * Converts the file header to and from its seven bytes one field at a time, low byte first, so
 * that neither struct padding nor the host's byte order reaches the file.
 */
#include "picture/memory_image.h"

namespace lum {
namespace {

void PutWord(uint8_t* at, uint16_t word) {
  at[0] = static_cast<uint8_t>(word & 0xFF);
  at[1] = static_cast<uint8_t>(word >> 8);
}

uint16_t GetWord(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

}  // namespace

std::array<uint8_t, MemoryImageHeader::kBytes> MemoryImageHeader::Pack() const {
  std::array<uint8_t, kBytes> bytes{};
  bytes[0] = marker;
  // A segment of 0xB800 is stored as 00 B8.
  PutWord(&bytes[1], segment);
  PutWord(&bytes[3], offset);
  PutWord(&bytes[5], length);
  return bytes;
}

MemoryImageHeader MemoryImageHeader::Unpack(const uint8_t* bytes) {
  return {bytes[0], GetWord(&bytes[1]), GetWord(&bytes[3]), GetWord(&bytes[5])};
}

}  // namespace lum
