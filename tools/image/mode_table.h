#pragma once
// The screen modes a picture can be made for, and where each keeps page 0 of
// its display memory. Layouts and palettes belong to the display services;
// this is only the address range a memory image of the page covers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/adapter_profile.h"

namespace lum::image {

struct ModeMemory {
  int mode = 0;
  uint16_t segment = 0;
  uint32_t page_bytes = 0;  // from offset 0
};

const std::vector<ModeMemory>& SupportedModes();
std::optional<ModeMemory> MemoryOfMode(int mode);
bool IsDisplaySegment(uint16_t segment);

// "13" → 13; nothing for text that is not a whole number or names no
// supported mode.
std::optional<int> ParseMode(const std::string& text);
// "1, 2, 7, 8, 9, 10, 11, 12 or 13": those of them that the adapter offers.
std::string SupportedModeList(const AdapterProfile& adapter = {});
// "mode 13 is not offered by the ega adapter (choose 1, 2, 7, 8, 9 or 10)",
// the modes it offers led by `lead` ("choose" above).
std::string ModeNotOffered(int mode, const AdapterProfile& adapter, const std::string& lead);

}  // namespace lum::image
