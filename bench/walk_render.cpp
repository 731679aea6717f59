// Headless renders of whole walks with a 16-bit WAV at 48 kHz, each beside
// sox synthesising the same duration of square wave in the same run:
//
//   example   the bundled picture, limited tiles from the bottom left
//   noise     a 320 x 200 picture of colours 0-3 at random, wide tiles
//   dense     colours 1-3 at random, wide tiles: every tile a 10.5 kHz tone
//
// For each: seconds of audio per CPU second (the whole walk in a child
// process, the step table included), the ratio to sox, and the child's peak
// memory. Then the time a run takes that stops at the mode question (the
// program started and ended as a process, as a user runs it).
//
//   bench_walk_render [walk ...]   only those walks (and no mode question)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/run_machine.h"
#include "program/services.h"
#include "runtime/tone/tone_outputs.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return Seconds(u);
}

// A mode 13 picture of colours from..to at random.
void WriteNoisePicture(const fs::path& file, int from, int to) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> colour(from, to);
  std::string bytes = {'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  for (int i = 0; i < 64000; ++i) bytes += static_cast<char>(colour(random));
  std::ofstream(file, std::ios::binary) << bytes;
}

struct Walk {
  double audio_s = 0, cpu_s = 0;
  long peak_kb = 0;
};

// The walk in a child process; the script ends with the walk, so the key
// wait after it ends the run (exit code 3) and the WAV holds the melody.
Walk RenderWalk(const fs::path& dir, const std::string& settings) {
  const fs::path wav = dir / "walk.wav";
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);  // the line about the used-up script
    lum::MachineOptions m;
    m.script = lum::ParseKeyScript("13\nkk0\n" + settings + "kk", true);
    lum::ToneOutputOptions o;
    o.wav_file = wav.string();
    lum::ToneOutputs outputs(o);
    lum::HeadlessHost host(m);
    lum::Services services(host, lum::MachineSetup{dir});
    outputs.AttachTo(services.tone);
    std::_Exit(lum::RunMachine(services));
  }
  int status = 0;
  rusage u{};
  wait4(child, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
    std::fprintf(stderr, "walk_render: the walk ended with status %d\n", status);
    std::exit(1);  // NOLINT(concurrency-mt-unsafe): one thread
  }
  Walk w;
  w.audio_s = static_cast<double>(fs::file_size(wav) - 44) / (2 * 48000);
  w.cpu_s = Seconds(u);
  w.peak_kb = u.ru_maxrss;
  return w;
}

// CPU seconds sox takes for the same duration of a 440 Hz square, or -1.
double SoxSeconds(const fs::path& dir, double audio_s) {
  const std::string sox = "sox -n -r 48000 -b 16 -c 1 " + (dir / "sox.wav").string() + " synth " +
                          std::to_string(audio_s) + " square 440 2>/dev/null";
  const double before = ChildCpuSeconds();
  if (std::system(sox.c_str()) != 0) return -1;  // NOLINT(concurrency-mt-unsafe): one thread
  return ChildCpuSeconds() - before;
}

// Wall seconds of `luminota --headless --type "" --wav FILE` (started
// without a shell), and its CPU seconds: the means of 20 runs.
std::pair<double, double> ModeQuestionSeconds(const fs::path& dir) {
  const std::string binary = LUMINOTA_BINARY, root = dir.string(), wav = (dir / "q.wav").string();
  std::vector<std::string> args = {binary, "--headless", "--dir", root, "--type", "", "--wav", wav};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  double cpu = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    pid_t child = 0;
    if (posix_spawn(&child, binary.c_str(), &quiet, nullptr, argv.data(), environ) != 0) break;
    int status = 0;
    rusage u{};
    wait4(child, &status, 0, &u);
    cpu += Seconds(u);
  }
  posix_spawn_file_actions_destroy(&quiet);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {wall / 20, cpu / 20};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> only(argv + 1, argv + argc);
  const fs::path dir = fs::temp_directory_path() / ("luminota-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    const char* settings;  // start row, column, tiles, scan, band, rhythm
  } cases[] = {{"example", "B\nS\nL\nR\nR\nS\n"},
               {"noise", "A\nS\nA\nR\nR\nS\n"},
               {"dense", "A\nS\nA\nR\nR\nS\n"}};
  std::printf(
      "walk       audio s   CPU s   audio s per CPU s   sox CPU s   sox time / ours   "
      "peak MB\n");
  for (const auto& c : cases) {
    const std::string name = c.name;
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    if (name == "example") {
      fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv",
                    dir / "luminota.bsv", fs::copy_options::overwrite_existing);
    } else {
      WriteNoisePicture(dir / "luminota.bsv", name == "dense" ? 1 : 0, 3);
    }
    const Walk w = RenderWalk(dir, c.settings);
    const double sox = SoxSeconds(dir, w.audio_s);
    std::printf("%-8s %9.1f %7.3f %19.0f %11.3f %17.2f %9.1f\n", c.name, w.audio_s, w.cpu_s,
                w.audio_s / w.cpu_s, sox, sox > 0 ? sox / w.cpu_s : 0.0,
                static_cast<double>(w.peak_kb) / 1024.0);
  }
  if (only.empty()) {
    const auto [wall, cpu] = ModeQuestionSeconds(dir);
    std::printf(
        "a run that stops at the mode question: %.1f ms wall, %.1f ms CPU (process start "
        "included)\n",
        1000 * wall, 1000 * cpu);
  }
  fs::remove_all(dir);
  return 0;
}
