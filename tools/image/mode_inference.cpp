#include "image/mode_inference.h"

#include <algorithm>

#include "image/block_shape.h"
#include "image/mode_table.h"
#include "image/tool_error.h"

namespace lum::image {
namespace {

std::string ListOf(const std::vector<int>& modes) {
  std::string list;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) list += i + 1 == modes.size() ? " or " : ", ";
    list += std::to_string(modes[i]);
  }
  return list;
}

// The exact matches when there are any, else the partial ones.
std::vector<int> Ranked(const std::vector<int>& exact, const std::vector<int>& partial) {
  return exact.empty() ? partial : exact;
}

}  // namespace

std::vector<int> ModesForDisplayMemory(const MemoryImage& image) {
  const uint32_t end = image.offset + static_cast<uint32_t>(image.data.size());
  std::vector<int> exact, partial;
  for (const ModeMemory& m : SupportedModes()) {
    if (m.segment != image.segment || end > m.page_bytes) continue;
    (end == m.page_bytes && image.offset == 0 ? exact : partial).push_back(m.mode);
  }
  return Ranked(exact, partial);
}

std::vector<int> ModesForBlock(const std::vector<uint8_t>& block) {
  std::vector<int> exact, partial;
  for (const ModeMemory& m : SupportedModes()) {
    const auto shape = ShapeOfBlock(block, m.mode);
    if (!shape || shape->bytes > block.size()) continue;
    (shape->whole_screen ? exact : partial).push_back(m.mode);
  }
  return Ranked(exact, partial);
}

int ChooseMode(const std::vector<int>& candidates, std::optional<int> requested,
               const std::string& name, const std::string& what) {
  if (requested) {
    if (std::find(candidates.begin(), candidates.end(), *requested) != candidates.end()) {
      return *requested;
    }
    throw ToolError(name + ": inconsistent: " + what + " does not fit mode " +
                    std::to_string(*requested) +
                    (candidates.empty() ? std::string() : " (it fits mode " + ListOf(candidates) + ")"));
  }
  if (candidates.size() == 1) return candidates.front();
  if (candidates.empty()) throw ToolError(name + ": inconsistent: " + what + " fits no mode");
  throw ToolError(name + ": " + what + " fits mode " + ListOf(candidates) +
                  "; say which with --mode");
}

}  // namespace lum::image
