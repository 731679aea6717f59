#include "app/window/window_run.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "app/launch.h"
#include "app/recordings.h"
#include "app/snapshots.h"
#include "base/cp437.h"
#include "host/sdl/desktop_window.h"
#include "host/sdl/lost_display.h"
#include "host/sdl/sdl_host.h"
#include "program/run_machine.h"
#include "runtime/tone/device_speaker.h"

// Built into the window's module only (the program says so when it has none).
namespace lum {

namespace {

SdlHostOptions HostOptionsFor(const HostOptions& options, KeyScript script) {
  SdlHostOptions h;
  FillMachineOptions(options, std::move(script), h);
  h.sample_rate = options.sample_rate;
  h.volume = options.volume;
  h.verbose = options.verbose;
  return h;
}

// The program reads luminota.bsv from the drive's root, in any case of
// letters; when it is not there the program will say so in its own words,
// and this line says which folder that is.
void SayWhenThePictureIsMissing(const std::filesystem::path& root) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    for (char& c : name) c = UpperCaseAToZ(c);
    if (name == "LUMINOTA.BSV") return;
  }
  const std::filesystem::path folder = std::filesystem::absolute(root, ec);
  std::fprintf(stderr, "luminota: no luminota.bsv in %s\n", (ec ? root : folder).string().c_str());
}

}  // namespace

int RunWindowed(const HostOptions& options, KeyScript script) {
  std::unique_ptr<DesktopWindow> window;
  try {
    WindowOptions shown{options.scale, options.fullscreen};
    if (options.nearest_filter) shown.filter = PictureFilter::kNearest;
    shown.verbose = options.verbose;
    window = std::make_unique<DesktopWindow>(shown);
  } catch (const NoDisplay& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  }
  SayWhenThePictureIsMissing(SetupOf(options).drive_root);
  // The sound outlives the host, whose device and timer thread read it.
  std::unique_ptr<DeviceSpeaker> speaker;
  SdlHost host(HostOptionsFor(options, std::move(script)));
  speaker = std::make_unique<DeviceSpeaker>(host.sample_rate(), static_cast<float>(options.volume));
  // Every output is opened before the program starts. The tone service's
  // clean-up finishes the tone's files however the program ends. --wav
  // records what the device plays.
  ToneOutputs tone_outputs(ToneOutputsOf(options), host.has_audio() ? &speaker->tap : nullptr,
                           &host.failure());
  Services services(host, SetupOf(options));
  services.tone.AddSpeakerSink(&speaker->timeline);
  tone_outputs.AttachTo(services.tone);
  // The video hears the synthesis the device plays, at the device's rate.
  const auto recordings = AttachRecordings(options, static_cast<int>(host.sample_rate()), services);
  std::optional<Snapshots> snapshots;
  if (!options.snapshot_dir.empty()) {
    snapshots.emplace(options.snapshot_dir, services.display).Attach(host, services.ending);
  }
  host.StartMachine(&speaker->audio_thread, &speaker->audio_thread);
  std::atomic<int> exit_code{0};
  // The program on its own thread; the main thread keeps the window.
  std::thread program([&] {
    try {
      exit_code = RunMachine(services);
    } catch (...) {
      exit_code = 2;  // RunMachine has said why
    }
    window->ProgramEnded();
  });
  bool joined = false;
  const auto end_program = [&](int code) {
    host.Shutdown(code);
    if (!joined) program.join();
    joined = true;
  };
  // A lost X server: the program ends as for a closed window, its outputs
  // finished, and the process exits at once with 2.
  WhenTheDisplayIsLost([&] {
    end_program(2);
    std::fputs("luminota: the connection to the display was lost\n", stderr);
    std::_Exit(2);
  });
  bool closed = true;
  try {
    closed = window->Run(host, services.display);
  } catch (const std::exception& e) {
    host.failure().ReportFault("the window", e);
  }
  if (closed) {
    end_program(host.StopCode().value_or(0));
  } else {
    end_program(0);  // the program has ended already
  }
  // From here on the outputs are finished: a display lost while the window
  // goes is only said.
  WhenTheDisplayIsLost(
      [] { std::fputs("luminota: the connection to the display was lost\n", stderr); });
  // The device asked for sound the ticks had not reached yet: the machine
  // fell behind. Said once, so a user knows a crackle was not the picture.
  if (const uint64_t dry = speaker->audio_thread.underruns(); dry > 0) {
    std::fprintf(stderr, "luminota: the sound ran dry %llu times (the machine fell behind)\n",
                 static_cast<unsigned long long>(dry));
  }
  return exit_code;
}

}  // namespace lum
