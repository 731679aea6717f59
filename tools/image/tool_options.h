#pragma once
// The converter's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/dither.h"
#include "image/fit.h"
#include "image/picture_reader.h"
#include "image/preparation.h"
#include "runtime/display/adapter_profile.h"

namespace lum::image {

struct ToolOptions {
  std::string command;  // "to-bsv", "to-png", "modes", "help", "version"
  std::string input;
  std::string output;
  std::optional<int> mode;
  AdapterProfile adapter;  // whose display shows the picture
  FitMode fit = FitMode::kContain;
  DitherMode dither = DitherMode::kFloydSteinberg;
  Preparation preparation = Preparation::kLook;
  bool aspect = false;
  uint64_t max_pixels = kDefaultMaxPixels;  // the largest picture to-bsv reads
  bool version_asked = false;
};

// ToolError with one line for a command line that makes no sense.
ToolOptions ParseToolOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace lum::image
