#pragma once
// What every host is built from: the key script, the drive, the console's
// outputs and the display adapter.
#include <filesystem>
#include <string>

#include "host/key_script.h"

namespace lum {

struct MachineOptions {
  KeyScript script;
  std::filesystem::path drive_root = std::filesystem::current_path();
  std::string transcript_file;  // empty: none
  std::string stdout_file;      // empty: console
  std::string adapter = "vga";
};

}  // namespace lum
