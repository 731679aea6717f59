#pragma once
// The same key script run headless in this process: its transcript and the
// screen as it stood when the script was used up and the program waited
// for a key, the state a windowed run shows once its script has played.
#include <filesystem>
#include <string>

#include "runtime/display/display.h"

namespace lum::test {

struct HeadlessReference {
  int exit_code = -1;
  std::string transcript;
  Frame frame;  // at the last key wait
};

HeadlessReference RunHeadlessReference(const std::string& key_script,
                                       const std::filesystem::path& drive_root);

// A mode 13 picture of coloured stripes as luminota.bsv would hold it.
void WriteMode13Picture(const std::filesystem::path& path);

// The window's picture at scale 1 as the frame should show it: each output
// pixel the source pixel nearest its centre, 0x00RRGGBB.
std::vector<uint32_t> ExpectedPicture(const Frame& frame);

}  // namespace lum::test
