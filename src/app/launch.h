#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run/machine_run.h"
#include "host/key_script.h"

namespace lum {

// main(): options, the host, the program. Returns the exit code.
int Main(int argc, char** argv);

// The key script of --keys files then --type texts. Throws KeyScriptError or
// OptionError (unreadable file) naming the source.
KeyScript LoadKeyScript(const HostOptions& options);

// The parts of a run that the options ask for beyond its files: the
// recordings (their sound at `sample_rate`), the snapshots, and with
// `progress` the progress line when stderr is a terminal.
std::vector<RunPartMaker> PartsOf(const HostOptions& options, uint32_t sample_rate, bool progress);

// Runs the program headless with these options; returns the exit code.
int RunHeadless(const HostOptions& options, KeyScript script);

}  // namespace lum
