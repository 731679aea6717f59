/*
 * Answers every question about screen modes from one fixed table, which lookup, parsing and the
 * message texts all go through. ParseMode accepts a number only when MemoryOfMode finds it, and
 * ModeNotOffered builds its hint with SupportedModeList, so a row added to the table reaches all
 * of them.
 */
#include "image/mode_table.h"

#include <charconv>

namespace lum::image {
namespace {

constexpr uint16_t kGraphicsSegment = 0xA000;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;

}  // namespace

const std::vector<ModeMemory>& SupportedModes() {
  // Modes 1 and 2 keep even rows in the first 8 KB and odd rows in the
  // second, so their page spans both halves with the gap between.
  static const std::vector<ModeMemory> modes = {
      {1, kColourSegment, 16'384},    {2, kColourSegment, 16'384},
      {7, kGraphicsSegment, 8'000},   {8, kGraphicsSegment, 16'000},
      {9, kGraphicsSegment, 28'000},  {10, kGraphicsSegment, 28'000},
      {11, kGraphicsSegment, 38'400}, {12, kGraphicsSegment, 38'400},
      {13, kGraphicsSegment, 64'000},
  };
  return modes;
}

std::optional<ModeMemory> MemoryOfMode(int mode) {
  for (const ModeMemory& m : SupportedModes()) {
    if (m.mode == mode) return m;
  }
  return std::nullopt;
}

// Also true for the monochrome segment, although no mode in the table uses it.
bool IsDisplaySegment(uint16_t segment) {
  return segment == kGraphicsSegment || segment == kMonochromeSegment || segment == kColourSegment;
}

std::optional<int> ParseMode(const std::string& text) {
  int mode = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mode);
  // from_chars stops at the first character it cannot use, so "13x" yields 13 with characters left
  // over and is refused; an empty text sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!MemoryOfMode(mode)) return std::nullopt;
  return mode;
}

std::string SupportedModeList(const AdapterProfile& adapter) {
  std::vector<int> offered;
  for (const ModeMemory& m : SupportedModes()) {
    if (adapter.Allows(m.mode)) offered.push_back(m.mode);
  }
  std::string list;
  for (size_t i = 0; i < offered.size(); ++i) {
    // For 1, 2 and 7 this gives "1, 2 or 7"; a single mode gets no separator and no modes give an
    // empty string.
    if (i > 0) list += i + 1 == offered.size() ? " or " : ", ";
    list += std::to_string(offered[i]);
  }
  return list;
}

std::string ModeNotOffered(int mode, const AdapterProfile& adapter, const std::string& lead) {
  return "mode " + std::to_string(mode) + " is not offered by the " + AdapterName(adapter) +
         " adapter (" + lead + " " + SupportedModeList(adapter) + ")";
}

}  // namespace lum::image
