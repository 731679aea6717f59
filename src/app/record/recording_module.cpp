// The recordings module: --video and --piano-roll attached to a run. It is
// loaded by the program (app/load_recordings.cpp) and resolves the machine
// against it.
#include <optional>

#include "app/record/melody_recording.h"
#include "app/record/video_recording.h"
#include "app/recordings.h"
#include "luminota_version.h"

namespace lum {
namespace {

// The services get raw pointers into these two members, so the object must stay at one address and
// outlive the run. An optional left empty is a recording not asked for.
struct ModuleRecordings : Recordings {
  std::optional<VideoRecording> video;
  std::optional<MelodyRecording> melody;
};

}  // namespace
}  // namespace lum

extern "C" {

const char luminota_recordings_version[] = LUMINOTA_VERSION;

lum::Recordings* luminota_recordings_attach(const lum::HostOptions& options, int sample_rate,
                                            lum::Services& services) {
  auto r = std::make_unique<lum::ModuleRecordings>();
  if (!options.video_file.empty()) {
    const lum::VideoSettings settings{options.video_width_px, options.video_height_px,
                                      options.video_fps, static_cast<uint32_t>(sample_rate),
                                      options.window.verbose};
    const lum::ToneOutputOptions& tone = options.run.tone;
    // Dithering is passed on only for a 16-bit WAV: with wav_float set there are no dithered
    // 16-bit samples for the video to match.
    r->video.emplace(options.video_file, settings, tone.volume, services.display,
                     tone.wav_dither && !tone.wav_float, &services.host.failure());
    services.tone.AddSpeakerSink(&*r->video);
  }
  if (!options.piano_roll_file.empty()) {
    r->melody.emplace(options.piano_roll_file, services.display, &services.host.failure());
    services.tone.AddSpeakerSink(&*r->melody);
    services.tone.AddCallObserver(&*r->melody);
    // One object listens in three places, to the speaker, the calls and the walk.
    services.walk_observer = &*r->melody;
  }
  // The caller takes ownership; release leaves the heap address unchanged, so the pointers
  // registered above stay good.
  return r.release();
}
}
