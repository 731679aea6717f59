#pragma once
// The recordings a run can be asked for (--video, --piano-roll). They come
// from a module of their own, loaded only when one is asked for, so that a
// run without them loads none of the video and drawing libraries.
#include <memory>

#include "app/options.h"
#include "app/run/machine_run.h"
#include "program/services.h"

namespace lum {

// What keeps the recordings alive: they are finished by the tone service's
// clean-up and must outlive the services' run.
class Recordings : public RunPart {};

// Attaches the recordings the options ask for to the services, the sound at
// `sample_rate`; nothing when none is asked for. Throws OptionError when the
// module is missing or does not fit, OutputError for a file it cannot open.
std::unique_ptr<Recordings> AttachRecordings(const HostOptions& options, int sample_rate,
                                             Services& services);

}  // namespace lum

// The module's one function and its version, looked up by name.
#define LUMINOTA_RECORDINGS_ENTRY "luminota_recordings_attach"
#define LUMINOTA_RECORDINGS_BUILT_FOR "luminota_recordings_version"
extern "C" {
using LuminotaRecordingsAttach = lum::Recordings*(const lum::HostOptions& options, int sample_rate,
                                                  lum::Services& services);
lum::Recordings* luminota_recordings_attach(const lum::HostOptions& options, int sample_rate,
                                            lum::Services& services);
extern const char luminota_recordings_version[];
}
