#pragma once
// What every host is built from: the key script and the console's outputs.
#include <string>

#include "host/key_script.h"

namespace lum {

struct MachineOptions {
  KeyScript script;
  std::string transcript_file;  // empty: none
  std::string stdout_file;      // empty: console
};

}  // namespace lum
