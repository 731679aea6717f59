#pragma once
// Display memory as loads and saves reach it: an 8086 byte address
// (segment x 16 + offset) and the window the current mode maps there.
//
//   modes 7-13   A0000h-AFFFFh  a stored byte reaches every plane; a fetch
//                               reads plane 0 (mode 13: the pixel byte)
//   mode 3       B0000h-BFFFFh  monochrome graphics memory
//   modes 0-2, 4 B8000h-BFFFFh  text pairs or the interleaved banks
#include <cstdint>
#include <optional>

#include "runtime/display/screen_modes.h"
#include "runtime/display/video_memory.h"

namespace lum {

// False when the mode maps nothing at that address (the byte is lost).
bool StoreDisplayByte(VideoMemory& memory, MemoryLayout layout, uint32_t address, uint8_t value);
// Nothing when the mode maps nothing at that address.
std::optional<uint8_t> FetchDisplayByte(const VideoMemory& memory, MemoryLayout layout,
                                        uint32_t address);

}  // namespace lum
