/*
 * Describes in words which colours a loaded picture can show in each mode. The facts come from
 * probing an emulated screen: the loadable numbers are found first, then looked up in the screen's
 * palette and named.
 */
#include "image/mode_description.h"

#include <array>
#include <cstdio>

#include "image/emulated_screen.h"
#include "image/mode_table.h"

namespace lum::image {
namespace {

struct NamedColour {
  Rgb rgb;
  const char* name;
};

// The names of the sixteen colours of the standard palette.
constexpr std::array<NamedColour, 16> kNames{{
    {{0x00, 0x00, 0x00}, "black"},
    {{0x00, 0x00, 0xAA}, "blue"},
    {{0x00, 0xAA, 0x00}, "green"},
    {{0x00, 0xAA, 0xAA}, "cyan"},
    {{0xAA, 0x00, 0x00}, "red"},
    {{0xAA, 0x00, 0xAA}, "magenta"},
    {{0xAA, 0x55, 0x00}, "brown"},
    {{0xAA, 0xAA, 0xAA}, "light grey"},
    {{0x55, 0x55, 0x55}, "dark grey"},
    {{0x55, 0x55, 0xFF}, "light blue"},
    {{0x55, 0xFF, 0x55}, "light green"},
    {{0x55, 0xFF, 0xFF}, "light cyan"},
    {{0xFF, 0x55, 0x55}, "light red"},
    {{0xFF, 0x55, 0xFF}, "light magenta"},
    {{0xFF, 0xFF, 0x55}, "yellow"},
    {{0xFF, 0xFF, 0xFF}, "white"},
}};

std::string NameOf(const Rgb& c) {
  for (const NamedColour& n : kNames) {
    // Only an exact match gets a name: AA5500 gives brown, while AA5501 falls through and is
    // written as #AA5501.
    if (n.rgb == c) return n.name;
  }
  // The # sign, six digits and the closing zero fill the eight bytes exactly.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c.r, c.g, c.b);
  return hex;
}

}  // namespace

std::string DescribeColours(int mode, const AdapterProfile& adapter) {
  EmulatedScreen screen(mode, adapter);
  const std::vector<uint8_t> colours = screen.LoadableColours();
  // The numbers are distinct bytes, so 256 of them means that none is left out and a fixed summary
  // can replace the list.
  if (colours.size() == 256) {
    return "all 256 colours of the standard 256-colour palette (0-15 the sixteen standard "
           "colours, 16-31 greys, 32-247 hues, 248-255 black)";
  }
  const std::vector<Rgb> palette = screen.Palette();
  std::string text;
  for (uint8_t c : colours) {
    if (!text.empty()) text += ", ";
    // The palette is indexed by colour number, not by place in the list: with colours 0 and 15,
    // the second item reads palette[15].
    text += std::to_string(c) + " " + NameOf(palette[c]);
  }
  return text;
}

std::string DescribeModes(const AdapterProfile& adapter) {
  std::string text;
  for (const ModeMemory& m : SupportedModes()) {
    // Checked before the screen is built, because its constructor throws for a mode that is not
    // available and would end the whole listing.
    if (!adapter.Allows(m.mode)) continue;
    EmulatedScreen screen(m.mode, adapter);
    const ScreenModeInfo& info = screen.info();
    char head[96];
    std::snprintf(head, sizeof head,
                  "mode %2d  %3d x %3d  %3d colours on screen; a picture: ", m.mode, info.width_px,
                  info.height_px, info.colours);
    text += head + DescribeColours(m.mode, adapter) + "\n";
  }
  return text;
}

}  // namespace lum::image
