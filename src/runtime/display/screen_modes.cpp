/*
 * Gives the geometry, colour count and memory layout of a screen mode. ModeInfo asks the adapter
 * profile first, then answers mode 0 from the struct's defaults and the others from a constant
 * table built on first use.
 */
#include "runtime/display/screen_modes.h"

#include <array>

namespace lum {
namespace {

ScreenModeInfo Row(int mode, int bios, int width_px, int height_px, int colours, int bits,
                   int planes, int columns, int rows, MemoryLayout layout, int row_bytes) {
  ScreenModeInfo m;
  m.mode = mode;
  m.bios_mode = bios;
  m.width_px = width_px;
  m.height_px = height_px;
  m.colours = colours;
  m.bits_per_pixel = bits;
  m.planes = planes;
  m.text_columns = columns;
  m.text_rows = rows;
  m.cell_width_px = mode == 3 ? 9 : 8;
  // Whole pixels only: 348 / 25 gives 13, which leaves 23 pixel rows below the last text row.
  m.cell_height_px = height_px / rows;
  // The highest colour, capped at 15: 3 for 4 colours, 15 for 256.
  m.default_foreground = colours - 1 > 15 ? 15 : colours - 1;
  m.layout = layout;
  m.row_bytes = row_bytes;
  return m;
}

using L = MemoryLayout;

// Every graphics mode as a VGA with 256 KB shows it.
const std::array<ScreenModeInfo, 11>& GraphicsModes() {
  static const std::array<ScreenModeInfo, 11> modes = {
      Row(1, 0x04, 320, 200, 4, 2, 1, 40, 25, L::kCga2Bit, 80),
      Row(2, 0x06, 640, 200, 2, 1, 1, 80, 25, L::kCga1Bit, 80),
      Row(3, 0x08, 720, 348, 2, 1, 1, 80, 25, L::kMono720x348, 90),
      Row(4, 0x40, 640, 400, 2, 1, 1, 80, 25, L::kMono640x400, 80),
      Row(7, 0x0D, 320, 200, 16, 1, 4, 40, 25, L::kPlanar16, 40),
      Row(8, 0x0E, 640, 200, 16, 1, 4, 80, 25, L::kPlanar16, 80),
      Row(9, 0x10, 640, 350, 16, 1, 4, 80, 25, L::kPlanar16, 80),
      Row(10, 0x0F, 640, 350, 4, 1, 2, 80, 25, L::kPlanar4, 80),
      Row(11, 0x11, 640, 480, 2, 1, 1, 80, 30, L::kSinglePlane, 80),
      Row(12, 0x12, 640, 480, 16, 1, 4, 80, 30, L::kPlanar16, 80),
      Row(13, 0x13, 320, 200, 256, 8, 1, 40, 25, L::kLinear, 320),
  };
  return modes;
}

}  // namespace

ScreenModeInfo TextScreenInfo() {
  return ScreenModeInfo{};
}

std::optional<ScreenModeInfo> ModeInfo(int mode, const AdapterProfile& profile) {
  if (!profile.Allows(mode)) return std::nullopt;
  if (mode == 0) return TextScreenInfo();
  // Copies each row, so the changes for mode 9 below never reach the shared table.
  for (ScreenModeInfo m : GraphicsModes()) {
    if (m.mode != mode) continue;
    if (mode == 9 && profile.FourColourMode9()) {
      // These fields must change together: the pixel functions go by the layout, the standard
      // palette by the colour count.
      m.colours = 4;
      m.planes = 2;
      m.default_foreground = 3;
      m.layout = L::kPlanar4;
    }
    return m;
  }
  return std::nullopt;
}

}  // namespace lum
