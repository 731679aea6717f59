#pragma once
// Which mode a file was made in, from what its bytes say: the segment and
// length of a display-memory image, or the header and size of a block.
#include <optional>
#include <string>
#include <vector>

#include "image/memory_image_bytes.h"
#include "runtime/display/adapter_profile.h"

namespace lum::image {

struct ModeCandidates {
  std::vector<int> best;  // the likeliest, in mode order
  std::vector<int> all;   // every mode the bytes fit
};

// The modes whose display memory holds the image; a page filled exactly
// outranks one filled in part. Only the modes the adapter offers.
ModeCandidates ModesForDisplayMemory(const MemoryImage& image, const AdapterProfile& adapter = {});

// The modes whose block packing gives this header and fits these bytes; a
// whole screen of exactly these bytes outranks a whole screen with bytes
// behind it, which outranks a part of a screen.
ModeCandidates ModesForBlock(const std::vector<uint8_t>& block, const AdapterProfile& adapter = {});

// The requested mode when the bytes fit it, else the only best candidate;
// ToolError naming `name` otherwise.
int ChooseMode(const ModeCandidates& candidates, std::optional<int> requested,
               const std::string& name, const std::string& what);

}  // namespace lum::image
