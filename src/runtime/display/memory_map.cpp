#include "runtime/display/memory_map.h"

namespace lum {
namespace {

constexpr uint32_t kGraphicsStart = 0xA0000;
constexpr uint32_t kMonoStart = 0xB0000;
constexpr uint32_t kColourStart = 0xB8000;
constexpr uint32_t kEnd = 0xC0000;

enum class Window { kNone, kPlanes, kMono, kColour };

Window WindowOf(MemoryLayout layout) {
  switch (layout) {
    case MemoryLayout::kPlanar16:
    case MemoryLayout::kPlanar4:
    case MemoryLayout::kSinglePlane:
    case MemoryLayout::kLinear:
      return Window::kPlanes;
    case MemoryLayout::kMono720x348:
      return Window::kMono;
    case MemoryLayout::kText:
    case MemoryLayout::kCga2Bit:
    case MemoryLayout::kCga1Bit:
    case MemoryLayout::kMono640x400:
      return Window::kColour;
  }
  return Window::kNone;
}

// The offset of the address within the mode's window; nothing outside it.
std::optional<uint32_t> OffsetIn(Window window, uint32_t address) {
  uint32_t start = 0, end = 0;
  switch (window) {
    case Window::kPlanes:
      start = kGraphicsStart, end = kMonoStart;
      break;
    case Window::kMono:
      start = kMonoStart, end = kEnd;
      break;
    case Window::kColour:
      start = kColourStart, end = kEnd;
      break;
    case Window::kNone:
      return std::nullopt;
  }
  if (address < start || address >= end) return std::nullopt;
  return address - start;
}

}  // namespace

bool StoreDisplayByte(VideoMemory& memory, MemoryLayout layout, uint32_t address, uint8_t value) {
  const Window window = WindowOf(layout);
  const auto at = OffsetIn(window, address);
  if (!at) return false;
  switch (window) {
    case Window::kPlanes:
      if (layout == MemoryLayout::kLinear) {
        memory.planes[0][*at] = value;
      } else {
        for (auto& plane : memory.planes) plane[*at] = value;
      }
      return true;
    case Window::kMono:
      memory.mono[*at] = value;
      return true;
    case Window::kColour:
      memory.colour[*at] = value;
      return true;
    case Window::kNone:
      break;
  }
  return false;
}

std::optional<uint8_t> FetchDisplayByte(const VideoMemory& memory, MemoryLayout layout,
                                        uint32_t address) {
  const Window window = WindowOf(layout);
  const auto at = OffsetIn(window, address);
  if (!at) return std::nullopt;
  switch (window) {
    case Window::kPlanes:
      return memory.planes[0][*at];
    case Window::kMono:
      return memory.mono[*at];
    case Window::kColour:
      return memory.colour[*at];
    case Window::kNone:
      break;
  }
  return std::nullopt;
}

}  // namespace lum
