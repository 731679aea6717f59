/*
 * Holds the memory-image format to its exact bytes and its exact error messages. The first test
 * compares packed bytes with a literal list; the later ones pack an image, alter or extend it, and
 * parse it again. ErrorOf turns a refusal into text that can be compared.
 */
#include "image/memory_image_bytes.h"

#include <gtest/gtest.h>

#include "image/tool_error.h"

namespace lum::image {
namespace {

// An empty result means that the bytes were accepted.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    ParseMemoryImage(bytes, "X.BSV");
  } catch (const ToolError& e) {
    return e.what();
  }
  return "";
}

TEST(MemoryImageBytes, HeaderLayout) {
  const auto bytes = PackMemoryImage(MemoryImage{0xA000, 0x0102, {7, 8, 9}});
  // After the marker come segment, offset and length, each low byte first: 0x0102 is stored as 02
  // 01.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFD, 0x00, 0xA0, 0x02, 0x01, 3, 0, 7, 8, 9}));
}

TEST(MemoryImageBytes, RoundTripAndAnyMarker) {
  auto bytes = PackMemoryImage(MemoryImage{0xB800, 0, std::vector<uint8_t>(16'384, 0x5A)});
  // The parser must accept another first byte than the one the packer writes.
  bytes[0] = 0x00;
  const MemoryImage back = ParseMemoryImage(bytes, "X.BSV");
  EXPECT_EQ(back.segment, 0xB800);
  EXPECT_EQ(back.offset, 0);
  EXPECT_EQ(back.data, std::vector<uint8_t>(16'384, 0x5A));
}

TEST(MemoryImageBytes, BytesAfterTheDataAreNotRead) {
  auto bytes = PackMemoryImage(MemoryImage{0xA000, 0, {1, 2}});
  bytes.push_back(0x1A);
  EXPECT_EQ(ParseMemoryImage(bytes, "X.BSV").data, (std::vector<uint8_t>{1, 2}));
}

TEST(MemoryImageBytes, TruncatedAndInconsistentFiles) {
  EXPECT_EQ(ErrorOf({0xFD, 0, 0xA0, 0, 0, 0}),
            "X.BSV: truncated: 6 bytes, shorter than the 7-byte memory-image header");
  EXPECT_EQ(ErrorOf({0xFD, 0, 0xA0, 0, 0, 4, 0, 1, 2}),
            "X.BSV: truncated: the header announces 4 data bytes, the file holds 2");
  // The first byte sits at 65535, the last of the segment, so the second has no place.
  auto tail = PackMemoryImage(MemoryImage{0xA000, 0xFFFF, {1, 2}});
  EXPECT_EQ(ErrorOf(tail),
            "X.BSV: inconsistent: offset 65535 + 2 bytes passes the end of the segment");
  EXPECT_EQ(ErrorOf(PackMemoryImage(MemoryImage{0xA000, 0, {}})), "");
}

}  // namespace
}  // namespace lum::image
