/*
 * Copies byte ranges between a caller's buffer and the emulated display memory. A store and a
 * fetch take the same path: the layout picks one of three address windows, the range is clipped to
 * it, and the remaining part is copied at its offset in the matching array. No state is kept
 * between calls, and a range that misses the window copies nothing and gives 0.
 */
#include "runtime/display/memory_map.h"

#include <algorithm>
#include <cstring>

namespace lum {
namespace {

constexpr uint32_t kGraphicsStart = 0xA0000;
constexpr uint32_t kMonoStart = 0xB0000;
constexpr uint32_t kColourStart = 0xB8000;
constexpr uint32_t kEnd = 0xC0000;

enum class Window { kPlanes, kMono, kColour };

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
      break;
  }
  return Window::kColour;
}

// The part of [address, address + count) inside the mode's window: the
// offset of its first byte in the window, where it starts in the range and
// how many bytes it holds (none: outside).
struct Overlap {
  uint32_t window_offset = 0;
  uint32_t range_offset = 0;
  uint32_t count = 0;
};

Overlap OverlapOf(Window window, uint32_t address, uint32_t count) {
  const uint32_t start = window == Window::kPlanes ? kGraphicsStart
                         : window == Window::kMono ? kMonoStart
                                                   : kColourStart;
  // Each window is as long as its array: 64 KB for a plane, 64 KB for mono, 32 KB for colour. The
  // clipped copies rely on this to stay in bounds, so a window and its array must change together.
  const uint32_t end = window == Window::kPlanes ? kMonoStart : kEnd;
  // In 64 bits: an address near the top of 32 bits plus a count.
  const uint64_t first = std::max<uint64_t>(address, start);
  const uint64_t last = std::min<uint64_t>(uint64_t{address} + count, end);
  if (first >= last) return {};
  // For the colour window, address B7FFEh with count 4 gives first B8000h and last B8002h: window
  // offset 0, range offset 2, 2 bytes.
  return {static_cast<uint32_t>(first - start), static_cast<uint32_t>(first - address),
          static_cast<uint32_t>(last - first)};
}

}  // namespace

uint32_t StoreDisplayBytes(VideoMemory& memory, MemoryLayout layout, uint32_t address,
                           const uint8_t* bytes, uint32_t count) {
  const Window window = WindowOf(layout);
  const Overlap o = OverlapOf(window, address, count);
  if (o.count == 0) return 0;
  const uint8_t* from = bytes + o.range_offset;
  switch (window) {
    case Window::kPlanes:
      if (layout == MemoryLayout::kLinear) {
        std::memcpy(memory.planes[0].data() + o.window_offset, from, o.count);
      } else {
        // The planes get equal bytes, so in a 16-colour mode a 1 bit makes its pixel colour 15 and
        // a 0 bit colour 0.
        for (auto& plane : memory.planes)
          std::memcpy(plane.data() + o.window_offset, from, o.count);
      }
      break;
    case Window::kMono:
      std::memcpy(memory.mono.data() + o.window_offset, from, o.count);
      break;
    case Window::kColour:
      std::memcpy(memory.colour.data() + o.window_offset, from, o.count);
      break;
  }
  return o.count;
}

uint32_t FetchDisplayBytes(const VideoMemory& memory, MemoryLayout layout, uint32_t address,
                           uint8_t* bytes, uint32_t count) {
  const Window window = WindowOf(layout);
  const Overlap o = OverlapOf(window, address, count);
  if (o.count == 0) return 0;
  // In the planar layouts this yields only bit 0 of each pixel's colour.
  const uint8_t* area = window == Window::kPlanes ? memory.planes[0].data()
                        : window == Window::kMono ? memory.mono.data()
                                                  : memory.colour.data();
  std::memcpy(bytes + o.range_offset, area + o.window_offset, o.count);
  return o.count;
}

}  // namespace lum
