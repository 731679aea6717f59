#pragma once
// The screen modes by their own numbers (not the adapter's): resolution,
// colours, the layout of their display memory and their text geometry.
#include <cstdint>
#include <optional>

#include "runtime/display/adapter_profile.h"

namespace lum {

// How a mode keeps its pixels in display memory.
enum class MemoryLayout : uint8_t {
  kText,         // character/attribute pairs at B800h
  kCga2Bit,      // B800h, two interleaved banks, 4 pixels a byte
  kCga1Bit,      // B800h, two interleaved banks, 8 pixels a byte
  kMono720x348,  // B000h, four interleaved banks, 8 pixels a byte
  kMono640x400,  // B800h, four interleaved banks, 8 pixels a byte
  kPlanar16,     // A000h, 8 pixels a byte in each of planes 0-3
  kPlanar4,      // A000h, 8 pixels a byte in planes 0 and 2
  kSinglePlane,  // A000h, 8 pixels a byte in plane 0
  kLinear,       // A000h, one byte a pixel
};

struct ScreenModeInfo {
  int mode = 0;
  int bios_mode = 3;
  int width_px = 640;  // text screen: the pixels of its font cells
  int height_px = 400;
  int colours = 16;
  int bits_per_pixel = 0;  // in one plane
  int planes = 0;          // stored planes
  int text_columns = 80;
  int text_rows = 25;
  int cell_width_px = 8;
  int cell_height_px = 16;
  int default_foreground = 7;
  MemoryLayout layout = MemoryLayout::kText;
  int row_bytes = 160;  // bytes of one pixel row (of one bank or plane)
  bool text() const { return mode == 0; }
};

// The row of a mode as the profile gives it; nothing for a mode that does not
// exist (above 13, 5, 6, negative) or that the profile does not allow.
std::optional<ScreenModeInfo> ModeInfo(int mode, const AdapterProfile& profile);

// The text screen the machine starts on: 80 x 25 in 8 x 16 cells.
ScreenModeInfo TextScreenInfo();

}  // namespace lum
