#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/melody_recording.h"
#include "app/options.h"
#include "app/video_recording.h"
#include "host/key_script.h"
#include "host/machine_options.h"
#include "program/services.h"
#include "runtime/tone/tone_outputs.h"

namespace lum {

// main(): options, the host, the program. Returns the exit code.
int Main(int argc, char** argv);

// The key script of --keys files then --type texts. Throws KeyScriptError or
// OptionError (unreadable file) naming the source.
std::vector<ScriptedKey> LoadKeyScript(const HostOptions& options);

// The tone service's files (--wav, --tone-log, --midi) as the options ask.
ToneOutputOptions ToneOutputsOf(const HostOptions& options);

// The options every host is built from.
void FillMachineOptions(const HostOptions& options, std::vector<ScriptedKey> script,
                        MachineOptions& m);
// The drive and the adapter of the machine.
MachineSetup SetupOf(const HostOptions& options);

// --video, when asked, as one more output of the tone service.
void AttachVideo(const HostOptions& options, int sample_rate, Services& services,
                 std::optional<VideoRecording>& video);

// --piano-roll, when asked: told of the speaker, the tone calls and the
// walk's tiles.
void AttachPianoRoll(const HostOptions& options, Services& services,
                     std::optional<MelodyRecording>& melody);

// Runs the program headless with these options; returns the exit code.
int RunHeadless(const HostOptions& options, std::vector<ScriptedKey> script);

}  // namespace lum
