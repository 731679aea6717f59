#pragma once
#include "app/options.h"
#include "host/key_script.h"

namespace lum {

// Loads the window module (beside the program in the build, in the installed
// library folder otherwise) and runs the program in a window. A module that
// is missing or does not fit is said in one line and gives 2.
int RunWindowModule(const HostOptions& options, KeyScript script);

}  // namespace lum
