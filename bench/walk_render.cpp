// A headless render of a whole walk: a 320 x 200 noise picture in mode 13,
// wide tiles, rows from the top left, with WAV output at 48 kHz. Prints the
// audio rendered per second of CPU, beside sox synthesising the same
// duration of square wave in the same run.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/run_machine.h"
#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/services.h"
#include "runtime/tone/tone_outputs.h"

namespace {

namespace fs = std::filesystem;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Colours 0-3 at random: notes of about a second, a melody of some minutes.
void WriteNoisePicture(const fs::path& file) {
  std::mt19937 random(1234);
  std::string bytes = {'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  for (int i = 0; i < 64000; ++i) bytes += static_cast<char>(random() % 4);
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("luminota-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  WriteNoisePicture(dir / "luminota.bsv");

  lum::MachineOptions m;
  // The script ends with the walk: the key wait after it ends the run at
  // once (exit code 3), so the WAV holds the melody and nothing more.
  m.script = lum::ParseKeyScript("13\nkk0\nA\nS\nA\nR\nR\nS\nkk", true);
  lum::ToneOutputOptions o;
  o.wav_file = (dir / "walk.wav").string();
  double audio_s = 0, cpu_s = 0;
  {
    lum::ToneOutputs outputs(o);
    lum::HeadlessHost host(m);
    lum::Services services(host, lum::MachineSetup{dir});
    outputs.AttachTo(services.tone);
    const double before = CpuSeconds();
    const int code = lum::RunMachine(services);
    cpu_s = CpuSeconds() - before;
    if (code != 3) {
      std::fprintf(stderr, "walk_render: the run ended with exit code %d\n", code);
      return 1;
    }
  }
  audio_s = static_cast<double>(fs::file_size(dir / "walk.wav") - 44) / (2 * 48000);
  std::printf("walk render:  %8.1f s of audio in %6.3f s CPU = %8.0f s of audio per CPU second\n",
              audio_s, cpu_s, audio_s / cpu_s);

  const std::string sox = "sox -n -r 48000 -b 16 -c 1 " + (dir / "sox.wav").string() + " synth " +
                          std::to_string(audio_s) + " square 440 2>/dev/null";
  const double before = ChildCpuSeconds();
  if (std::system(sox.c_str()) == 0) {
    const double sox_s = ChildCpuSeconds() - before;
    std::printf("sox square:   %8.1f s of audio in %6.3f s CPU = %8.0f s of audio per CPU second\n",
                audio_s, sox_s, audio_s / sox_s);
  } else {
    std::printf("sox square:   not available\n");
  }
  fs::remove_all(dir);
  return 0;
}
