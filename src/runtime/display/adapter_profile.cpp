/*
 * Decides which screen modes an adapter has and converts between profiles and their setting names.
 */
#include "runtime/display/adapter_profile.h"

namespace lum {

bool AdapterProfile::Allows(int mode) const {
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
      return true;
    case 11:
    case 12:
    case 13:
      return kind == Kind::kVga;
    default:
      return false;
  }
}

std::optional<AdapterProfile> AdapterFromName(const std::string& name) {
  if (name == "vga") return AdapterProfile{AdapterProfile::Kind::kVga, 256};
  if (name == "ega") return AdapterProfile{AdapterProfile::Kind::kEga, 256};
  if (name == "ega64") return AdapterProfile{AdapterProfile::Kind::kEga, 64};
  return std::nullopt;
}

std::string AdapterName(const AdapterProfile& profile) {
  if (profile.kind == AdapterProfile::Kind::kVga) return "vga";
  // Only memory size tells the two EGA names apart: 64 KB or less gives "ega64", so a 128 KB
  // profile would come back as "ega".
  return profile.FourColourMode9() ? "ega64" : "ega";
}

}  // namespace lum
