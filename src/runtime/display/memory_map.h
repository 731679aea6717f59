#pragma once
// Display memory as loads and saves reach it: an 8086 byte address
// (segment x 16 + offset) and the window the current mode maps there.
//
//   modes 7-13   A0000h-AFFFFh  a stored byte reaches every plane; a fetch
//                               reads plane 0 (mode 13: the pixel byte)
//   mode 3       B0000h-BFFFFh  monochrome graphics memory
//   modes 0-2, 4 B8000h-BFFFFh  text pairs or the interleaved banks
#include <cstdint>

#include "runtime/display/screen_modes.h"
#include "runtime/display/video_memory.h"

namespace lum {

// The `count` bytes from `address` on: those inside the mode's window are
// stored or fetched, the others lost on a store and left alone in `bytes` on
// a fetch. Both give the number of bytes inside the window.
uint32_t StoreDisplayBytes(VideoMemory& memory, MemoryLayout layout, uint32_t address,
                           const uint8_t* bytes, uint32_t count);
uint32_t FetchDisplayBytes(const VideoMemory& memory, MemoryLayout layout, uint32_t address,
                           uint8_t* bytes, uint32_t count);

}  // namespace lum
