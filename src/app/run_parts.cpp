/*
 * Turns the options into makers, which MachineRun calls in list order once its services are built.
 * The recordings' maker is always listed and gives null when none is asked for, which MachineRun
 * drops; the others are listed only when wanted. The makers hold the options by reference, so
 * these must outlive the calls.
 */
#include "app/run_parts.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/progress_line.h"
#include "app/recordings.h"
#include "app/snapshots.h"

namespace lum {

namespace {

// The files of the run, for the progress line.
std::string OutputNames(const HostOptions& o) {
  std::string names;
  const ToneOutputOptions& tone = o.run.tone;
  for (const std::string* f : {&tone.wav_file, &tone.flac_file, &o.video_file, &tone.midi_file,
                               &tone.tone_log_file, &o.piano_roll_file}) {
    // Paths a/x.wav and b/y.mp4 give "x.wav, y.mp4"; unset ones leave no stray comma.
    if (f->empty()) continue;
    if (!names.empty()) names += ", ";
    names += std::filesystem::path(*f).filename().string();
  }
  return names;
}

}  // namespace

std::vector<RunPartMaker> PartsOf(const HostOptions& options, uint32_t sample_rate, bool progress) {
  std::vector<RunPartMaker> parts;
  parts.emplace_back([&options, sample_rate](Host&, Services& services) {
    return AttachRecordings(options, static_cast<int>(sample_rate), services);
  });
  if (progress && ProgressLine::Wanted(stderr, options.quiet)) {
    parts.emplace_back([&options](Host&, Services& services) {
      auto line = std::make_unique<ProgressLine>(stderr, OutputNames(options));
      // The sink stays valid after the return: moving the unique_ptr does not move the line
      // itself.
      services.tone.AddSpeakerSink(line.get());
      return line;
    });
  }
  if (!options.snapshot_dir.empty()) {
    parts.emplace_back([&options](Host& host, Services& services) {
      auto snapshots = std::make_unique<Snapshots>(options.snapshot_dir, services.display);
      snapshots->Attach(host, services.ending);
      return snapshots;
    });
  }
  return parts;
}

}  // namespace lum
