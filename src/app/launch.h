#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "host/key_script.h"

namespace lum {

// main(): options, the host, the program. Returns the exit code.
int Main(int argc, char** argv);

// The key script of --keys files then --type texts. Throws KeyScriptError or
// OptionError (unreadable file) naming the source.
KeyScript LoadKeyScript(const HostOptions& options);

// Runs the program headless with these options; returns the exit code.
int RunHeadless(const HostOptions& options, KeyScript script);

}  // namespace lum
