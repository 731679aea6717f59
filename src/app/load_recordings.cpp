/*
 * Loads the video and piano-roll recorders from a shared module at run time, and only when one of
 * the two is asked for. The module is found, opened and checked against this program's version
 * before its entry function makes the Recordings that the caller then owns. A failure in these
 * steps is thrown as OptionError.
 */
#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/modules.h"
#include "app/recordings.h"
#include "luminota_version.h"

namespace lum {

std::unique_ptr<Recordings> AttachRecordings(const HostOptions& options, int sample_rate,
                                             Services& services) {
  if (options.video_file.empty() && options.piano_roll_file.empty()) return nullptr;
#ifdef LUMINOTA_RECORDINGS_MODULE
  const std::filesystem::path file =
      FindModule(LUMINOTA_RECORDINGS_MODULE, LUMINOTA_MODULES_FROM_PROGRAM);
  if (file.empty()) {
    throw OptionError("--video and --piano-roll are not installed (no " LUMINOTA_RECORDINGS_MODULE
                      ")");
  }
  // Never closed: the video libraries keep threads and exit handlers.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes a function that cannot be resolved fail here, not in mid-run.
  if (module == nullptr) {
    throw OptionError("the recordings module " + file.string() + " cannot be loaded (" +
                      LoadFailure(file) + ")");
  }
  const auto* built_for = static_cast<const char*>(dlsym(module, LUMINOTA_RECORDINGS_BUILT_FOR));
  auto* attach =
      reinterpret_cast<LuminotaRecordingsAttach*>(dlsym(module, LUMINOTA_RECORDINGS_ENTRY));
  // The sizeof counts the closing zero, so a longer version with the same beginning is refused:
  // 1.2 does not accept 1.2.1.
  if (built_for == nullptr || attach == nullptr ||
      std::strncmp(built_for, LUMINOTA_VERSION, sizeof LUMINOTA_VERSION) != 0) {
    throw OptionError("the recordings module " + file.string() + " is not this luminota's");
  }
  return std::unique_ptr<Recordings>(attach(options, sample_rate, services));
#else
  (void)sample_rate, (void)services;
  throw OptionError("built without --video and --piano-roll");
#endif
}

}  // namespace lum
