/*
 * Works out which screen modes a file's bytes could belong to and settles on one. The candidate
 * searches sort the fitting modes into tiers by how exactly the bytes fill a page or screen, and
 * Ranked turns the tiers into a best group and a full list. ChooseMode lets a requested mode come
 * from the full list, but without a request it accepts only a single best one.
 */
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
    // The last item is joined with "or": 1, 2 and 7 become "1, 2 or 7", and a single mode stands
    // alone.
    if (i > 0) list += i + 1 == modes.size() ? " or " : ", ";
    list += std::to_string(modes[i]);
  }
  return list;
}

// The first tier that has any modes is the best.
ModeCandidates Ranked(std::initializer_list<std::vector<int>> tiers) {
  ModeCandidates c;
  for (const auto& tier : tiers) {
    // A later tier becomes the best only while all before it were empty: the tiers {}, {2}, {1}
    // give best {2} and, once sorted, all {1, 2}.
    if (c.best.empty()) c.best = tier;
    c.all.insert(c.all.end(), tier.begin(), tier.end());
  }
  std::sort(c.all.begin(), c.all.end());
  return c;
}

}  // namespace

ModeCandidates ModesForDisplayMemory(const MemoryImage& image, const AdapterProfile& adapter) {
  // Summed in 32 bits so that an image running past 64K is not taken for a short one: F000 + 2000
  // gives 11000, not 1000.
  const uint32_t end = image.offset + static_cast<uint32_t>(image.data.size());
  std::vector<int> exact, partial;
  for (const ModeMemory& m : SupportedModes()) {
    if (!adapter.Allows(m.mode) || m.segment != image.segment || end > m.page_bytes) continue;
    (end == m.page_bytes && image.offset == 0 ? exact : partial).push_back(m.mode);
  }
  return Ranked({exact, partial});
}

// The program saves exactly the block of a whole screen; a shorter block
// with the rest of the array behind it comes from a fractional mode answer.
ModeCandidates ModesForBlock(const std::vector<uint8_t>& block, const AdapterProfile& adapter) {
  std::vector<int> saved, whole, partial;
  for (const ModeMemory& m : SupportedModes()) {
    if (!adapter.Allows(m.mode)) continue;
    const auto shape = ShapeOfBlock(block, m.mode, adapter);
    // A block that needs more bytes than there are cannot be of this mode; surplus bytes are
    // accepted and only lower its rank.
    if (!shape || shape->bytes > block.size()) continue;
    if (!shape->whole_screen) {
      partial.push_back(m.mode);
    } else {
      (shape->bytes == block.size() ? saved : whole).push_back(m.mode);
    }
  }
  return Ranked({saved, whole, partial});
}

int ChooseMode(const ModeCandidates& candidates, std::optional<int> requested,
               const std::string& name, const std::string& what) {
  const std::vector<int>& all = candidates.all;
  if (requested) {
    if (std::find(all.begin(), all.end(), *requested) != all.end()) return *requested;
    throw ToolError(name + ": inconsistent: " + what + " does not fit mode " +
                    std::to_string(*requested) +
                    (all.empty() ? std::string() : " (it fits mode " + ListOf(all) + ")"));
  }
  const std::vector<int>& best = candidates.best;
  if (best.size() == 1) return best.front();
  if (best.empty()) throw ToolError(name + ": inconsistent: " + what + " fits no mode");
  throw ToolError(name + ": " + what + " fits mode " + ListOf(best) + "; say which with --mode");
}

}  // namespace lum::image
