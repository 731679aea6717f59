#pragma once
#include <vector>

#include "app/options.h"
#include "host/key_script.h"

namespace lum {

// Runs the program in a window with the real keyboard and sound; the key
// script plays first. Returns the exit code (2 with no display).
int RunWindowed(const HostOptions& options, KeyScript script);

}  // namespace lum
