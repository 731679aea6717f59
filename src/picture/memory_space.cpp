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

uint32_t Linear(uint16_t segment, uint16_t offset) {
  return uint32_t{segment} * 16 + offset;
}

bool InArray(uint32_t address) {
  return address >= kArrayStart && address < kArrayEnd;
}
bool InDisplay(uint32_t address) {
  return address >= kDisplayStart && address < kDisplayEnd;
}

struct DisplayAddress {
  uint16_t segment;
  uint16_t offset;
};

// The display segment that covers `address`, as the display services name it.
DisplayAddress ToDisplay(uint32_t address) {
  const uint32_t base = address >= 0xB8000 ? 0xB8000 : address >= 0xB0000 ? 0xB0000 : 0xA0000;
  return {static_cast<uint16_t>(base / 16), static_cast<uint16_t>(address - base)};
}

}  // namespace

void MemorySpace::CheckRange(uint16_t segment, uint16_t offset, uint32_t count) const {
  if (uint32_t{offset} + count > 0x10000) RaiseError(ErrorNumber::kIllegalFunctionCall);
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  const uint32_t last = first + count - 1;
  const bool array = array_.exists() && InArray(first) && InArray(last);
  const bool display = InDisplay(first) && InDisplay(last);
  if (!array && !display) RaiseError(ErrorNumber::kIllegalFunctionCall);
}

void MemorySpace::Store(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint32_t count) {
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  if (InArray(first)) {
    std::memcpy(array_.data() + (first - kArrayStart), bytes, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const DisplayAddress at = ToDisplay(first + i);
    display_.WriteMemory(at.segment, at.offset, bytes[i]);  // unmapped: the byte is lost
  }
}

void MemorySpace::Fetch(uint16_t segment, uint16_t offset, uint8_t* bytes, uint32_t count) const {
  if (count == 0) return;
  const uint32_t first = Linear(segment, offset);
  if (InArray(first)) {
    std::memcpy(bytes, array_.data() + (first - kArrayStart), count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const DisplayAddress at = ToDisplay(first + i);
    bytes[i] = display_.ReadMemory(at.segment, at.offset).value_or(kOpenBus);
  }
}

}  // namespace lum
