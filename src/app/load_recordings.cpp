/*
 * Loads the recordings module only when --video or --piano-roll is given, and returns null without
 * touching it otherwise; a load that fails, or a build without the module, ends in an OptionError.
 */
#include <string>

#include "app/modules.h"
#include "app/recordings.h"

namespace lum {

std::unique_ptr<Recordings> AttachRecordings(const HostOptions& options, int sample_rate,
                                             Services& services) {
  if (options.video_file.empty() && options.piano_roll_file.empty()) return nullptr;
#ifdef LUMINOTA_RECORDINGS_MODULE
  std::string why;
  void* entry = LoadModule(
      {LUMINOTA_RECORDINGS_MODULE, "the recordings", "--video and --piano-roll are not installed",
       LUMINOTA_RECORDINGS_BUILT_FOR, LUMINOTA_RECORDINGS_ENTRY},
      why);
  if (entry == nullptr) throw OptionError(why);
  // The entry point's raw result is owned by the returned pointer from here on.
  return std::unique_ptr<Recordings>(
      reinterpret_cast<LuminotaRecordingsAttach*>(entry)(options, sample_rate, services));
#else
  (void)sample_rate, (void)services;
  throw OptionError("built without --video and --piano-roll");
#endif
}

}  // namespace lum
