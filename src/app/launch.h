#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "host/key_script.h"
#include "host/machine_options.h"
#include "program/services.h"
#include "runtime/tone/tone_outputs.h"

namespace lum {

// main(): options, the host, the program. Returns the exit code.
int Main(int argc, char** argv);

// The key script of --keys files then --type texts. Throws KeyScriptError or
// OptionError (unreadable file) naming the source.
KeyScript LoadKeyScript(const HostOptions& options);

// The tone service's files (--wav, --tone-log, --midi) as the options ask.
ToneOutputOptions ToneOutputsOf(const HostOptions& options);

// The options every host is built from.
void FillMachineOptions(const HostOptions& options, KeyScript script, MachineOptions& m);
// The drive and the adapter of the machine.
MachineSetup SetupOf(const HostOptions& options);

// Runs the program headless with these options; returns the exit code.
int RunHeadless(const HostOptions& options, KeyScript script);

}  // namespace lum
