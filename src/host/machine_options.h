#pragma once
// What every host is built from: the key script. The run owns the files.
#include "host/key_script.h"

namespace lum {

struct MachineOptions {
  KeyScript script;
};

}  // namespace lum
