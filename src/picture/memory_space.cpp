/*
 * Maps segment:offset addresses onto two backing stores, the picture array and the display's
 * memory. CheckRange decides whether a range may be used at all; Store and Fetch then choose the
 * store from the first address alone, so they depend on the same range having been checked
 * beforehand.
 */
#include "picture/memory_space.h"

#include <cstring>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

constexpr uint32_t kArrayStart = uint32_t{PictureArray::kSegment} * 16;
constexpr uint32_t kArrayEnd = kArrayStart + PictureArray::kBytes;
constexpr uint32_t kDisplayStart = 0xA0000;
constexpr uint32_t kDisplayEnd = 0xC0000;
constexpr uint8_t kOpenBus = 0xFF;

// 0xB800:0x0010 gives 0xB8010. The sum is kept in 32 bits and does not wrap at 1 MB.
uint32_t Linear(uint16_t segment, uint16_t offset) {
  return uint32_t{segment} * 16 + offset;
}

bool InArray(uint32_t address) {
  return address >= kArrayStart && address < kArrayEnd;
}
bool InDisplay(uint32_t address) {
  return address >= kDisplayStart && address < kDisplayEnd;
}

}  // namespace

void MemorySpace::CheckRange(uint16_t segment, uint16_t offset, uint32_t count) const {
  // A range may end exactly at the end of the segment: offset 0xFFFF with count 1 passes, with
  // count 2 it is refused.
  if (uint32_t{offset} + count > 0x10000) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // Returning here also keeps `last` below from falling before `first`.
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  const uint32_t last = first + count - 1;
  // Each region is contiguous, so testing both ends covers everything between them. A range that
  // starts in one region and ends outside it is refused.
  const bool array = array_.exists() && InArray(first) && InArray(last);
  const bool display = InDisplay(first) && InDisplay(last);
  if (!array && !display) RaiseError(ErrorNumber::kIllegalFunctionCall);
}

void MemorySpace::Store(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  // Neither the array's existence nor the end of the range is tested again before the copy;
  // CheckRange has to have settled both.
  if (InArray(first)) {
    std::memcpy(array_.data() + (first - kArrayStart), bytes, count);
    return;
  }
  display_.WriteMemoryBytes(first, bytes, count);  // unmapped bytes are lost
}

void MemorySpace::Fetch(uint16_t segment, uint16_t offset, uint8_t* bytes, uint32_t count) const {
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  if (InArray(first)) {
    std::memcpy(bytes, array_.data() + (first - kArrayStart), count);
    return;
  }
  std::memset(bytes, kOpenBus, count);
  display_.ReadMemoryBytes(first, bytes, count);  // unmapped bytes stay open bus
}

}  // namespace lum
