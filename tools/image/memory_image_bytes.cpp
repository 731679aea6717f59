/*
 * Converts between a MemoryImage and the bytes of its file, a packed header followed by the data.
 * Parsing checks the sizes in turn, header, announced length, then segment end, before it copies
 * any data, and each failure is a ToolError that names the file.
 */
#include "image/memory_image_bytes.h"

#include <algorithm>

#include "image/tool_error.h"
#include "picture/memory_image.h"

namespace lum::image {

uint16_t ReadWord(const uint8_t* at) {
  // The low byte comes first: 0x34, 0x12 gives 0x1234. Two bytes must be readable at the pointer.
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

std::vector<uint8_t> PackMemoryImage(const MemoryImage& image) {
  MemoryImageHeader header;
  header.segment = image.segment;
  header.offset = image.offset;
  // The length field has 16 bits, so the data may be at most 65,535 bytes.
  header.length = static_cast<uint16_t>(image.data.size());
  const auto packed = header.Pack();
  std::vector<uint8_t> out(packed.size() + image.data.size());
  std::copy(packed.begin(), packed.end(), out.begin());
  std::copy(image.data.begin(), image.data.end(), out.begin() + packed.size());
  return out;
}

MemoryImage ParseMemoryImage(const std::vector<uint8_t>& bytes, const std::string& name) {
  // Must come before Unpack reads the header and before the unsigned subtraction below, which
  // would wrap for a shorter file.
  if (bytes.size() < kMemoryImageHeaderBytes) {
    throw ToolError(name + ": truncated: " + std::to_string(bytes.size()) +
                    " bytes, shorter than the 7-byte memory-image header");
  }
  const MemoryImageHeader header = MemoryImageHeader::Unpack(bytes.data());
  MemoryImage image;
  image.segment = header.segment;
  image.offset = header.offset;
  const size_t length = header.length;
  const size_t present = bytes.size() - kMemoryImageHeaderBytes;
  if (present < length) {
    throw ToolError(name + ": truncated: the header announces " + std::to_string(length) +
                    " data bytes, the file holds " + std::to_string(present));
  }
  // Ending exactly at the segment's end is allowed: offset 65,000 with 536 bytes passes, with 537
  // it is refused.
  if (image.offset + length > 65'536) {
    throw ToolError(name + ": inconsistent: offset " + std::to_string(image.offset) + " + " +
                    std::to_string(length) + " bytes passes the end of the segment");
  }
  const auto data = bytes.begin() + kMemoryImageHeaderBytes;
  image.data.assign(data, data + static_cast<std::ptrdiff_t>(length));
  return image;
}

}  // namespace lum::image
