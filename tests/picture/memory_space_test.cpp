/*
 * Checks which segmented addresses the memory space can reach, and that bytes stored through one
 * segment come back through another. Each test builds its own machine, so it starts with the
 * default segment and a fresh array. Refusals go through ErrorOf, which turns a raised
 * RunTimeError into its number, so one table can hold both 0 for reachable and 5 for refused. The
 * last test skips the array's creation to show that its segment is refused until then.
 */
#include "picture/memory_space.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_machine.h"
#include "support/case_name.h"

namespace lum {
namespace {

using test::ErrorOf;
using test::MemoryMachine;

TEST(MemorySpace, CurrentSegmentStartsAtTheDefaultAndComesBack) {
  MemoryMachine m;
  EXPECT_EQ(m.memory.CurrentSegment(), MemorySpace::kDefaultSegment);
  m.memory.SetMemorySegment(PictureArray::kSegment);
  EXPECT_EQ(m.memory.CurrentSegment(), PictureArray::kSegment);
  m.memory.SetMemorySegment(0xB800);
  EXPECT_EQ(m.memory.CurrentSegment(), 0xB800);
  // Called without an argument, it goes back to the default segment, whatever was set before.
  m.memory.SetMemorySegment();
  EXPECT_EQ(m.memory.CurrentSegment(), MemorySpace::kDefaultSegment);
}

struct RangeRow {
  uint16_t segment;
  uint16_t offset;
  uint32_t count;
  int error;  // 0: reachable
};

class RangeTable : public ::testing::TestWithParam<RangeRow> {};

TEST_P(RangeTable, ReachesOrRefuses) {
  const RangeRow& r = GetParam();
  MemoryMachine m;
  EXPECT_EQ(ErrorOf([&] { m.memory.CheckRange(r.segment, r.offset, r.count); }), r.error)
      << std::hex << r.segment << ":" << r.offset << " + " << std::dec << r.count;
}

// An address is segment * 16 + offset, so 0x1FFF:0x0010 is 0x20000, while 0x1FFF:0 lies 16 bytes
// lower and is refused. Offset + count may equal 65536 but not exceed it: 1 + 65535 passes, 2 +
// 65535 does not. 0xB800:0x7FFF is 0xBFFFF, the last display byte reached.
INSTANTIATE_TEST_SUITE_P(Areas, RangeTable,
                         ::testing::Values(
                             // the picture array, whole, and through another segment of the 8086
                             RangeRow{PictureArray::kSegment, 0, 65535, 0},
                             RangeRow{PictureArray::kSegment, 1, 65535, 0},
                             RangeRow{0x1FFF, 0x0010, 100, 0}, RangeRow{0x1FFF, 0x0000, 100, 5},
                             // display memory
                             RangeRow{0xA000, 0, 65535, 0}, RangeRow{0xB800, 0, 16384, 0},
                             RangeRow{0xB000, 0, 32768, 0}, RangeRow{0xB000, 0x8000, 100, 0},
                             RangeRow{0xB800, 0x7FFF, 1, 0}, RangeRow{0xB800, 0x8000, 1, 5},
                             // offset + count past one segment
                             RangeRow{PictureArray::kSegment, 2, 65535, 5},
                             RangeRow{0xA000, 0xFFFF, 2, 5},
                             // outside every area: the default segment, low memory, the ROMs
                             RangeRow{MemorySpace::kDefaultSegment, 0, 1, 5},
                             RangeRow{0x0000, 0, 16, 5}, RangeRow{0xF000, 0, 1, 5},
                             RangeRow{0x9FFF, 0, 32, 5},
                             // nothing to move reaches anywhere
                             RangeRow{MemorySpace::kDefaultSegment, 0, 0, 0}),
                         [](const auto& info) {
                           return test::CaseName(info.index, std::hex, info.param.segment,
                                                 info.param.offset, info.param.count);
                         });

TEST(MemorySpace, StoresAndFetchesThePictureArraysBytes) {
  MemoryMachine m;
  const std::vector<uint8_t> bytes{1, 2, 3, 0xFD};
  // 0xFFFC + 4 is 0x10000, so the last byte lands exactly on the segment's end.
  m.memory.Store(PictureArray::kSegment, 0xFFFC, bytes.data(), 4);
  EXPECT_EQ(m.array.data()[0xFFFC], 1);
  EXPECT_EQ(m.array.data()[0xFFFF], 0xFD);
  // the same bytes through the segment one above: 16 bytes further on
  std::vector<uint8_t> back(4);
  // The higher segment adds 0x10, and 0xFFEC + 0x10 is 0xFFFC again.
  m.memory.Fetch(PictureArray::kSegment + 1, 0xFFEC, back.data(), 4);
  EXPECT_EQ(back, bytes);
}

// Built by hand because MemoryMachine's constructor already creates the array.
TEST(MemorySpace, ArrayNotCreatedYetIsNotReachable) {
  ProgramEnding ending;
  Display display{AdapterProfile{}, ending};
  PictureArray array;
  MemorySpace memory{array, display};
  EXPECT_EQ(ErrorOf([&] { memory.CheckRange(PictureArray::kSegment, 0, 1); }), 5);
}

}  // namespace
}  // namespace lum
