#include "app/launch.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/progress_line.h"
#include "app/run_machine.h"
#include "app/snapshots.h"
#include "app/video_recording.h"
#include "app/window_run.h"
#include "host/headless/headless_host.h"
#include "host/headless/virtual_clock.h"
#include "luminota_version.h"
#include "program/program.h"

namespace lum {

std::vector<ScriptedKey> LoadKeyScript(const HostOptions& options) {
  std::vector<ScriptedKey> script;
  for (const auto& file : options.key_files) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(file, ec)) {
      throw OptionError("cannot read the key script " + file);
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) throw OptionError("cannot read the key script " + file);
    try {
      auto keys = ParseKeyScript(text.str(), /*line_end_is_enter=*/true);
      script.insert(script.end(), keys.begin(), keys.end());
    } catch (const KeyScriptError& e) {
      throw KeyScriptError("key script " + file + ", " + e.what());
    }
  }
  for (const auto& text : options.key_texts) {
    try {
      auto keys = ParseKeyScript(text, /*line_end_is_enter=*/true);
      script.insert(script.end(), keys.begin(), keys.end());
    } catch (const KeyScriptError& e) {
      throw KeyScriptError(std::string("--type, ") + e.what());
    }
  }
  return script;
}

ToneOutputOptions ToneOutputsOf(const HostOptions& options) {
  ToneOutputOptions o;
  o.wav_file = options.wav_file;
  o.wav_float = options.wav_float;
  o.sample_rate = static_cast<uint32_t>(options.sample_rate);
  o.volume = static_cast<float>(options.volume);
  o.tone_log_file = options.tone_log_file;
  o.midi_file = options.midi_file;
  return o;
}

void FillMachineOptions(const HostOptions& options, std::vector<ScriptedKey> script,
                        MachineOptions& m) {
  m.script = std::move(script);
  m.transcript_file = options.transcript_file;
  m.stdout_file = options.stdout_file;
}

MachineSetup SetupOf(const HostOptions& options) {
  MachineSetup setup;
  if (!options.drive_dir.empty()) setup.drive_root = options.drive_dir;
  setup.adapter = options.adapter;
  return setup;
}

void AttachVideo(const HostOptions& options, int sample_rate, Services& services,
                 std::optional<VideoRecording>& video) {
  if (options.video_file.empty()) return;
  const VideoSettings settings{options.video_width_px, options.video_height_px, options.video_fps,
                               static_cast<uint32_t>(sample_rate)};
  video.emplace(options.video_file, settings, static_cast<float>(options.volume), services.display);
  services.tone.AddSpeakerSink(&*video);
}

void AttachPianoRoll(const HostOptions& options, Services& services,
                     std::optional<MelodyRecording>& melody) {
  if (options.piano_roll_file.empty()) return;
  melody.emplace(options.piano_roll_file, services.display);
  services.tone.AddSpeakerSink(&*melody);
  services.tone.AddCallObserver(&*melody);
  services.walk_observer = &*melody;
}

namespace {

// The files of the run, for the progress line.
std::string OutputNames(const HostOptions& o) {
  std::string names;
  for (const std::string* f :
       {&o.wav_file, &o.video_file, &o.midi_file, &o.tone_log_file, &o.piano_roll_file}) {
    if (f->empty()) continue;
    if (!names.empty()) names += ", ";
    names += std::filesystem::path(*f).filename().string();
  }
  return names;
}

}  // namespace

int RunHeadless(const HostOptions& options, std::vector<ScriptedKey> script) {
  MachineOptions m;
  FillMachineOptions(options, std::move(script), m);
  // The outputs outlive the machine; the tone service's clean-up finishes
  // them however the program ends.
  ToneOutputs tone_outputs(ToneOutputsOf(options));
  HeadlessHost host(m);
  std::optional<VideoRecording> video;
  std::optional<MelodyRecording> melody;
  Services services(host, SetupOf(options));
  tone_outputs.AttachTo(services.tone);
  AttachVideo(options, options.sample_rate, services, video);
  AttachPianoRoll(options, services, melody);
  std::optional<ProgressLine> progress;
  if (ProgressLine::Wanted(stderr, options.quiet)) {
    services.tone.AddSpeakerSink(&progress.emplace(stderr, OutputNames(options)));
  }
  std::optional<Snapshots> snapshots;
  if (!options.snapshot_dir.empty()) {
    snapshots.emplace(options.snapshot_dir, services.display).Attach(host, services.ending);
  }
  if (!progress) return RunMachine(services);
  // The line goes before the program's report reaches stderr.
  return RunMachine(services, [&](Services& s) {
    try {
      RunProgram(s);
    } catch (...) {
      progress->Stop();
      throw;
    }
  });
}

int Main(int argc, char** argv) {
  try {
    const HostOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::puts("luminota " LUMINOTA_VERSION);
      return 0;
    }
    if (!options.drive_dir.empty()) {
      std::error_code ec;
      if (!std::filesystem::is_directory(options.drive_dir, ec))
        throw OptionError("--dir " + options.drive_dir + " is not a folder");
    }
    auto script = LoadKeyScript(options);
    if (!options.headless) return RunWindowed(options, std::move(script));
    VirtualClock::StopOnSignals();
    return RunHeadless(options, std::move(script));
  } catch (const OptionError& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  } catch (const KeyScriptError& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  }
}

}  // namespace lum
