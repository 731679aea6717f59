#pragma once
// The display adapter the machine has, a host setting: which modes exist and
// how much display memory backs them.
#include <optional>
#include <string>

namespace lum {

struct AdapterProfile {
  enum class Kind { kVga, kEga };
  Kind kind = Kind::kVga;
  int memory_kb = 256;

  // Modes 0-2 and 7-10 on both; 11-13 only on a VGA; 3 and 4 never (neither
  // profile has the 720 x 348 or the 640 x 400 monochrome graphics).
  bool Allows(int mode) const;
  // Mode 9 has four colours in two planes when only 64 KB back it.
  bool FourColourMode9() const { return memory_kb <= 64; }
};

// "vga" (256 KB), "ega" (256 KB), "ega64" (64 KB); nothing for any other name.
std::optional<AdapterProfile> AdapterFromName(const std::string& name);
// The name AdapterFromName takes for the profile.
std::string AdapterName(const AdapterProfile& profile);

}  // namespace lum
