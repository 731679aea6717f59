#include "app/window/window_run.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/run/machine_run.h"
#include "app/run_parts.h"
#include "base/cp437.h"
#include "host/sdl/desktop_window.h"
#include "host/sdl/lost_display.h"
#include "host/sdl/sdl_host.h"
#include "runtime/tone/device_speaker.h"

// Built into the window's module only (the program says so when it has none).
namespace lum {

namespace {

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
    window = std::make_unique<DesktopWindow>(options.window);
  } catch (const NoDisplay& e) {
    std::fprintf(stderr, "luminota: %s\n", e.what());
    return 2;
  }
  SayWhenThePictureIsMissing(options.run.setup.Root());
  // The sound outlives the host, whose device and timer thread read it;
  // both outlive the run.
  std::unique_ptr<DeviceSpeaker> speaker;
  const ToneOutputOptions& tone = options.run.tone;
  SdlHost host({std::move(script)}, {tone.sample_rate, tone.volume, options.window.verbose});
  speaker = std::make_unique<DeviceSpeaker>(host.sample_rate(), tone.volume);
  // --wav records what the device plays; the video hears the synthesis the
  // device plays, at the device's rate.
  MachineRun run(host, options.run, {speaker.get(), host.has_audio()},
                 PartsOf(options, host.sample_rate(), /*progress=*/false));
  host.StartMachine(&speaker->audio_thread, &speaker->audio_thread);
  std::atomic<int> exit_code{0};
  // The program on its own thread; the main thread keeps the window.
  std::thread program([&] {
    try {
      exit_code = run.Machine();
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
    closed = window->Run(host, run.services().display);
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
