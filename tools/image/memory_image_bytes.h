#pragma once
// A whole memory-image file in memory: the header as the picture files pack
// it, and the N bytes of data after it.
#include <cstdint>
#include <string>
#include <vector>

namespace lum::image {

struct MemoryImage {
  uint16_t segment = 0;
  uint16_t offset = 0;
  std::vector<uint8_t> data;
};

constexpr size_t kMemoryImageHeaderBytes = 7;  // marker, segment, offset, N

std::vector<uint8_t> PackMemoryImage(const MemoryImage& image);
// ToolError naming `name` for a file shorter than its header or its N; the
// marker is not examined, and bytes after the data are not read, as the
// program's load does.
MemoryImage ParseMemoryImage(const std::vector<uint8_t>& bytes, const std::string& name);

// A little-endian word, as block headers hold them.
uint16_t ReadWord(const uint8_t* at);

}  // namespace lum::image
