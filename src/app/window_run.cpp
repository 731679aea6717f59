#include "app/window_run.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/launch.h"
#include "app/run_machine.h"
#include "app/snapshots.h"

#ifdef LUMINOTA_WINDOW
#include "host/sdl/desktop_window.h"
#include "host/sdl/sdl_host.h"
#include "runtime/tone/window_speaker.h"
#endif

namespace lum {

#ifdef LUMINOTA_WINDOW

namespace {

SdlHostOptions HostOptionsFor(const HostOptions& options, std::vector<ScriptedKey> script) {
  SdlHostOptions h;
  FillMachineOptions(options, std::move(script), h);
  h.sample_rate = options.sample_rate;
  h.volume = options.volume;
  return h;
}

}  // namespace

int RunWindowed(const HostOptions& options, std::vector<ScriptedKey> script) {
  std::unique_ptr<DesktopWindow> window;
  try {
    window = std::make_unique<DesktopWindow>(WindowOptions{options.scale, options.fullscreen});
  } catch (const NoDisplay& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  }
  // The sound outlives the host, whose device and timer thread read it.
  std::unique_ptr<WindowSpeaker> speaker;
  SdlHost host(HostOptionsFor(options, std::move(script)));
  speaker = std::make_unique<WindowSpeaker>(host.sample_rate(), static_cast<float>(options.volume));
  // The outputs outlive the machine; the tone service's clean-up finishes
  // them however the program ends. --wav records what the device plays.
  ToneOutputs tone_outputs(ToneOutputsOf(options), host.has_audio() ? &speaker->tap : nullptr);
  Services services(host, SetupOf(options));
  services.tone.AddSpeakerSink(&speaker->timeline);
  tone_outputs.AttachTo(services.tone);
  // The video hears the synthesis the device plays, at the device's rate.
  std::optional<VideoRecording> video;
  AttachVideo(options, static_cast<int>(host.sample_rate()), services, video);
  std::optional<MelodyRecording> melody;
  AttachPianoRoll(options, services, melody);
  std::optional<Snapshots> snapshots;
  if (!options.snapshot_dir.empty()) {
    snapshots.emplace(options.snapshot_dir, services.display).Attach(host, services.ending);
  }
  host.StartMachine(&speaker->synth, &speaker->synth);
  std::atomic<int> exit_code{0};
  // The program on its own thread; the main thread keeps the window.
  std::thread program([&] {
    exit_code = RunMachine(services);
    window->ProgramEnded();
  });
  if (window->Run(host, services.display)) host.Shutdown(0);
  program.join();
  // The device asked for sound the ticks had not reached yet: the machine
  // fell behind. Said once, so a user knows a crackle was not the picture.
  if (const uint64_t dry = speaker->synth.underruns(); dry > 0) {
    std::fprintf(stderr, "luminota: the sound ran dry %llu times (the machine fell behind)\n",
                 static_cast<unsigned long long>(dry));
  }
  return exit_code;
}

#else

int RunWindowed(const HostOptions&, std::vector<ScriptedKey>) {
  std::fprintf(stderr, "luminota: built without the window: run with --headless\n");
  return 2;
}

#endif

}  // namespace lum
