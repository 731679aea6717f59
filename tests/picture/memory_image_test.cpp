/*
 * Pins the byte layout of saved memory images and the checks made when saving and loading them. An
 * image is a seven-byte header (marker, segment, offset, length, the words low byte first)
 * followed by the data. The save and load tests start from a new MemoryMachine, so array, current
 * segment and folder are their own, and most compare raw file or array bytes. Expected failures go
 * through ErrorOf, which turns a raised error into its number. Checks for untouched bytes rely on
 * a newly created array holding zeros.
 */
#include "picture/memory_image.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "memory_machine.h"
#include "support/picture_files.h"

namespace lum {
namespace {

using test::ErrorOf;
using test::MakeMemoryImage;
using test::MemoryMachine;
using test::ReadFile;
using test::WriteFile;

constexpr uint16_t kArray = PictureArray::kSegment;

// Takes ints so that values such as 0xFD need no cast in a braced list, and appends byte by byte
// so that a zero does not end the string.
std::string Raw(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A picture array whose byte i holds i * 7 + 3.
void FillArray(PictureArray& array) {
  // The cast keeps the low eight bits, so the pattern runs 3, 10, 17 and repeats after 256 bytes.
  for (uint32_t i = 0; i < PictureArray::kBytes; ++i) array.data()[i] = uint8_t(i * 7 + 3);
}

TEST(MemoryImageHeader, PacksLittleEndianWordsAfterTheMarker) {
  const MemoryImageHeader header{0xFD, 0x2000, 0x1234, 64004};
  const auto bytes = header.Pack();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            Raw({0xFD, 0x00, 0x20, 0x34, 0x12, 0x04, 0xFA}));
  const MemoryImageHeader back = MemoryImageHeader::Unpack(bytes.data());
  EXPECT_EQ(back.marker, 0xFD);
  EXPECT_EQ(back.segment, 0x2000);
  EXPECT_EQ(back.offset, 0x1234);
  EXPECT_EQ(back.length, 64004);
}

TEST(SaveMemoryImage, WritesHeaderAndTheBytesOfTheCurrentSegment) {
  MemoryMachine m;
  FillArray(m.array);
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 16004);
  const std::string file = ReadFile(m.dir / "LUMINOTA.TON");
  ASSERT_EQ(file.size(), 16011u);
  // Segment 0x2000 is stored as 00 20 and length 16004, which is 0x3E84, as 84 3E.
  EXPECT_EQ(file.substr(0, 7), Raw({0xFD, 0x00, 0x20, 0x00, 0x00, 0x84, 0x3E}));
  EXPECT_EQ(file.substr(7), std::string(reinterpret_cast<char*>(m.array.data()), 16004));
}

TEST(SaveMemoryImage, FromAnOffsetRecordsIt) {
  MemoryMachine m;
  FillArray(m.array);
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "part.bin", 0x100, 3);
  // The name was given in lower case, but the file is expected on disk in upper case.
  EXPECT_EQ(ReadFile(m.dir / "PART.BIN"),
            Raw({0xFD, 0x00, 0x20, 0x00, 0x01, 0x03, 0x00, 0x03, 0x0A, 0x11}));
}

TEST(SaveMemoryImage, OfNoBytesWritesTheHeaderAlone) {
  MemoryMachine m;
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "EMPTY", 0, 0);
  EXPECT_EQ(ReadFile(m.dir / "EMPTY"), Raw({0xFD, 0x00, 0x20, 0, 0, 0, 0}));
}

TEST(SaveMemoryImage, OverALongerFileLeavesExactlyTheNewBytes) {
  MemoryMachine m;
  WriteFile(m.dir / "LUMINOTA.TON", std::string(70000, 'x'));
  m.memory.SetMemorySegment(kArray);
  SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 100);
  // 7 header bytes plus 100 data bytes: the save must cut off the rest of the old 70000.
  EXPECT_EQ(ReadFile(m.dir / "LUMINOTA.TON").size(), 107u);
}

TEST(SaveMemoryImage, RefusesMemoryOutsideEveryAreaAndWritesNothing) {
  MemoryMachine m;
  EXPECT_EQ(ErrorOf([&] { SaveMemoryImage(m.memory, m.root(), "X.TON", 0, 10); }), 5);
  m.memory.SetMemorySegment(kArray);
  // 2 + 65535 is 65537, one more than the 65536 bytes of a segment.
  EXPECT_EQ(ErrorOf([&] { SaveMemoryImage(m.memory, m.root(), "X.TON", 2, 65535); }), 5);
  // Holds only if the range is checked before the file is created.
  EXPECT_TRUE(std::filesystem::is_empty(m.root()));
}

TEST(LoadMemoryImage, WithoutOffsetGoesBackWhereTheBytesCameFrom) {
  MemoryMachine m;
  WriteFile(m.dir / "A.BIN", MakeMemoryImage(kArray, 0x10, Raw({9, 8, 7})));
  m.memory.SetMemorySegment(0xA000);  // not used without an offset
  LoadMemoryImage(m.memory, m.root(), "A.BIN");
  EXPECT_EQ(m.array.data()[0x0F], 0);
  EXPECT_EQ(m.array.data()[0x10], 9);
  EXPECT_EQ(m.array.data()[0x12], 7);
  EXPECT_EQ(m.array.data()[0x13], 0);
}

TEST(LoadMemoryImage, WithOffsetIgnoresTheStoredAddressButNotTheStoredLength) {
  MemoryMachine m;
  // stored at display memory, 2 bytes asked of 4 present
  WriteFile(m.dir / "A.BIN", MakeMemoryImage(0xB800, 0x40, 2, Raw({1, 2, 3, 4})));
  m.memory.SetMemorySegment(kArray);
  // The current segment and offset 5 replace B800:0040; the stored length 2 still ends the load
  // before byte 7.
  LoadMemoryImage(m.memory, m.root(), "A.BIN", 5, 1);
  EXPECT_EQ(m.array.data()[5], 1);
  EXPECT_EQ(m.array.data()[6], 2);
  EXPECT_EQ(m.array.data()[7], 0);
}

TEST(LoadMemoryImage, AcceptsAnyMarker) {
  MemoryMachine m;
  std::string file = MakeMemoryImage(kArray, 0, Raw({0x55}));
  file[0] = 'Z';
  WriteFile(m.dir / "A.BIN", file);
  LoadMemoryImage(m.memory, m.root(), "A.BIN");
  EXPECT_EQ(m.array.data()[0], 0x55);
}

TEST(LoadMemoryImage, SixBytesAreAShortHeaderAndStoreNothing) {
  MemoryMachine m;
  WriteFile(m.dir / "A.BIN", MakeMemoryImage(kArray, 0, Raw({0x55})).substr(0, 6));
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "A.BIN"); }), 54);
  EXPECT_EQ(m.array.data()[0], 0);
}

TEST(LoadMemoryImage, LengthBeyondTheDataStoresWhatIsThereThenRaises54) {
  MemoryMachine m;
  std::string data(10000, '\0');
  // The int counter is narrowed to a byte and wraps; the last byte is 10000 mod 256 = 16, so it
  // differs from untouched memory.
  std::iota(data.begin(), data.end(), 1);
  WriteFile(m.dir / "A.BIN", MakeMemoryImage(kArray, 0, 64004, data));
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "A.BIN"); }), 54);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m.array.data()), 10000), data);
  EXPECT_EQ(m.array.data()[10000], 0);
}

TEST(LoadMemoryImage, BytesAfterTheStoredLengthAreNotRead) {
  MemoryMachine m;
  WriteFile(m.dir / "A.BIN", MakeMemoryImage(kArray, 0, 1, Raw({1, 2, 3})));
  LoadMemoryImage(m.memory, m.root(), "A.BIN");
  EXPECT_EQ(m.array.data()[0], 1);
  EXPECT_EQ(m.array.data()[1], 0);
}

TEST(LoadMemoryImage, RefusesATargetOutsideEveryAreaOrPastTheSegment) {
  MemoryMachine m;
  WriteFile(m.dir / "LOW.BIN", MakeMemoryImage(0x0040, 0, Raw({1, 2})));
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "LOW.BIN"); }), 5);
  WriteFile(m.dir / "PAST.BIN", MakeMemoryImage(kArray, 0xFFFF, Raw({1, 2})));
  // The first byte would fit at 0xFFFF and only the second lies past the segment, yet neither may
  // be stored, as the last check of this test shows.
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "PAST.BIN"); }), 5);
  m.memory.SetMemorySegment();  // the default segment: the system's own data
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "LOW.BIN", 0, 1); }), 5);
  EXPECT_EQ(m.array.data()[0xFFFF], 0);
}

TEST(LoadMemoryImage, OfAMissingFileRaises53) {
  MemoryMachine m;
  EXPECT_EQ(ErrorOf([&] { LoadMemoryImage(m.memory, m.root(), "LUMINOTA.BSV"); }), 53);
}

TEST(MemoryImageFiles, SaveThenLoadGivesTheSameBytes) {
  MemoryMachine m;
  FillArray(m.array);
  m.memory.SetMemorySegment(kArray);
  // 65535 is the largest length the header's 16-bit word can hold, so the array's last byte is
  // left out of the file.
  SaveMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 65535);
  const std::vector<uint8_t> saved(m.array.data(), m.array.data() + 65535);
  // Without this clearing the comparison would pass on the old bytes even if the load stored
  // nothing.
  std::fill(m.array.data(), m.array.data() + PictureArray::kBytes, 0);
  LoadMemoryImage(m.memory, m.root(), "LUMINOTA.TON", 0, 1);
  EXPECT_EQ(std::vector<uint8_t>(m.array.data(), m.array.data() + 65535), saved);
  EXPECT_EQ(m.array.data()[65535], 0);
}

}  // namespace
}  // namespace lum
