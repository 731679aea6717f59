// Headless renders of whole walks with a 16-bit WAV at 48 kHz, each beside
// sox writing that walk's own tone sequence in the same run: every tone (a
// stretch of one audible count) as a square of its pitch, a whole number of
// samples long from the sample its tick begins at, rests and the tones
// above hearing as silence, the whole as long as our WAV (one effects chain
// a tone, `--effects-file`).
//
//   tour      examples/tour.keys over the bundled example (its live keys too)
//   example   the bundled picture's whole walk, limited tiles from the bottom left
//   low       every wide tile 46-58 pixels of colours 1-3 among 0s: 1.5-3 kHz
//   noise     a 320 x 200 picture of colours 0-3 at random, wide tiles: 2.6-5 kHz
//   dense     colours 1-3 at random, wide tiles: every tile a 10.5 kHz tone
//   high      wide band, every wide tile 70 pixels of 1 and 10 of 2: 18.9 kHz
//
// For each: seconds of audio per CPU second (the whole walk in a child
// process, the step table included), how much longer the child took in wall
// time, our CPU time over sox's, and the child's peak memory. Then the time
// a run takes that stops at the mode question (the program started and
// ended as a process, as a user runs it).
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
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/run/machine_run.h"
#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "host/machine_time.h"
#include "runtime/tone/speaker_event.h"
#include "runtime/tone/speaker_model.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRate = 48000;

[[noreturn]] void Fail(const std::string& why) {
  throw std::runtime_error(why);
}

double Seconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return Seconds(u);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out.flush()) Fail("cannot write " + file.string());
}

// A mode 13 picture, 320 x 200, its pixels from `colour(x, y)`.
template <typename Colour>
void WritePicture(const fs::path& file, Colour colour) {
  std::string bytes = {'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) bytes += static_cast<char>(colour(x, y));
  }
  WriteText(file, bytes);
}

// Colours from..to at random.
void WriteNoisePicture(const fs::path& file, int from, int to) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> colour(from, to);
  WritePicture(file, [&](int, int) { return colour(random); });
}

// Every wide tile (8 x 10) with `count(tile)` of its 80 pixels (at random
// places) of `on(random)`, the rest of `off`.
template <typename Count, typename On>
void WriteTilePicture(const fs::path& file, int off, Count count, On on) {
  std::mt19937 random(1234);
  std::vector<int> pixels(64000, off);
  for (int tile = 0; tile < 40 * 20; ++tile) {
    std::vector<int> at(80);
    for (int i = 0; i < 80; ++i) at[i] = ((tile / 40) * 10 + i / 8) * 320 + (tile % 40) * 8 + i % 8;
    std::shuffle(at.begin(), at.end(), random);
    const int n = count(tile, random);
    for (int i = 0; i < n; ++i) pixels[static_cast<size_t>(at[i])] = on(random);
  }
  WritePicture(file, [&](int x, int y) {
    return pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
  });
}

struct Walk {
  double audio_s = 0, cpu_s = 0, wall_s = 0;
  long peak_kb = 0;
  uint64_t frames = 0;
  std::vector<lum::SpeakerEvent> events;
};

// The speaker's events, kept by the child and handed back in a file.
struct EventLog : lum::SpeakerSink {
  void OnSpeaker(const lum::SpeakerEvent& e) override { events.push_back(e); }
  std::vector<lum::SpeakerEvent> events;
};

// The walk in a child process, ending with the exit code `ends_with`.
Walk RenderWalk(const fs::path& dir, const std::string& script, int ends_with) {
  const fs::path wav = dir / "walk.wav", events = dir / "events";
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);  // the line about the used-up script
    lum::RunOptions o;
    o.tone.wav_file = wav.string();
    o.setup.drive_root = dir;
    lum::HeadlessHost host({lum::ParseKeyScript(script, true)});
    lum::MachineRun run(host, o);
    EventLog log;
    run.services().tone.AddSpeakerSink(&log);
    const int code = run.Machine();
    std::FILE* f = std::fopen(events.c_str(), "wb");
    const size_t n = log.events.size();
    const bool written = f && std::fwrite(log.events.data(), sizeof(lum::SpeakerEvent), n, f) == n;
    std::_Exit(f && std::fclose(f) == 0 && written ? code : 99);
  }
  int status = 0;
  rusage u{};
  wait4(child, &status, 0, &u);
  Walk w;
  w.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != ends_with) {
    Fail("the walk ended with status " + std::to_string(status));
  }
  w.frames = (fs::file_size(wav) - 44) / 2;
  w.audio_s = static_cast<double>(w.frames) / kRate;
  w.cpu_s = Seconds(u);
  w.peak_kb = u.ru_maxrss;
  const std::string bytes = ReadText(events);
  w.events.resize(bytes.size() / sizeof(lum::SpeakerEvent));
  std::copy(
      bytes.begin(),
      bytes.begin() + static_cast<std::ptrdiff_t>(w.events.size() * sizeof(lum::SpeakerEvent)),
      reinterpret_cast<char*>(w.events.data()));
  return w;
}

// The walk's tone sequence as sox effects chains, one a line: each stretch
// between two events a square of its count's pitch or silence, from the
// sample the event's tick begins at; alike neighbours are one chain.
std::string SoxChains(const Walk& w) {
  std::ostringstream chains;
  uint64_t from = 0;
  double hz = 0;  // 0: silence
  const auto flush = [&](uint64_t to) {
    if (to <= from) return;
    if (hz > 0) {
      chains << "synth " << to - from << "s square " << hz << "\n";
    } else {
      chains << "synth " << to - from << "s square 1 vol 0\n";
    }
    from = to;
  };
  bool on = false;
  uint16_t divisor = 0;
  for (const auto& e : w.events) {
    if (e.kind == lum::SpeakerEvent::kStart) on = true, divisor = 0;
    if (e.kind == lum::SpeakerEvent::kOff) on = false;
    if (e.kind == lum::SpeakerEvent::kCount) divisor = e.divisor;
    const double next = on && divisor != 0 && lum::Audible(divisor) ? 1'193'182.0 / divisor : 0.0;
    if (next == hz) continue;
    flush(std::min(lum::FirstFrameOfTick(e.tick, kRate), w.frames));
    hz = next;
  }
  flush(w.frames);
  return chains.str();
}

// CPU seconds sox takes for the walk's own tone sequence, or -1.
double SoxSeconds(const fs::path& dir, const Walk& w) {
  const fs::path chains = dir / "chains";
  WriteText(chains, SoxChains(w));
  const fs::path out = dir / "sox.wav";
  const std::string sox = "sox -n -r 48000 -b 16 -c 1 " + out.string() + " --effects-file " +
                          chains.string() + " 2>/dev/null";
  const double before = ChildCpuSeconds();
  if (std::system(sox.c_str()) != 0) return -1;  // NOLINT(concurrency-mt-unsafe): one thread
  const double cpu = ChildCpuSeconds() - before;
  if ((fs::file_size(out) - 44) / 2 != w.frames) Fail("sox wrote another length");
  return cpu;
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

void RunWalks(const std::vector<std::string>& only, const fs::path& dir) {
  const fs::path picture = dir / "luminota.bsv";
  const auto example = [&] {
    fs::copy_file(fs::path(LUMINOTA_BUILD_DIR) / "examples" / "luminota.bsv", picture,
                  fs::copy_options::overwrite_existing);
  };
  // The walks' settings: start row, column, tiles, scan, band, rhythm. The
  // script ends with the walk, so the key wait after it ends the run (exit
  // code 3) and the WAV holds the melody.
  const auto walk = [](const char* settings) { return "13\nkk0\n" + std::string(settings) + "kk"; };
  struct Case {
    const char* name;
    std::function<void()> picture;
    std::string script;
    int ends_with;
  };
  const Case cases[] = {
      {"tour", example, ReadText(fs::path(LUMINOTA_SOURCE_DIR) / "examples" / "tour.keys"), 0},
      {"example", example, walk("B\nS\nL\nR\nR\nS\n"), 3},
      {"low",
       [&] {
         WriteTilePicture(
             picture, 0, [](int, std::mt19937& r) { return 46 + static_cast<int>(r() % 13); },
             [](std::mt19937& r) { return 1 + static_cast<int>(r() % 3); });
       },
       walk("A\nS\nA\nR\nR\nS\n"), 3},
      {"noise", [&] { WriteNoisePicture(picture, 0, 3); }, walk("A\nS\nA\nR\nR\nS\n"), 3},
      {"dense", [&] { WriteNoisePicture(picture, 1, 3); }, walk("A\nS\nA\nR\nR\nS\n"), 3},
      {"high",
       [&] {
         WriteTilePicture(
             picture, 1, [](int, std::mt19937&) { return 10; }, [](std::mt19937&) { return 2; });
       },
       walk("A\nS\nA\nR\nL\nS\n"), 3},
  };
  std::printf(
      "walk      audio s   CPU s   wall - CPU ms   audio s per CPU s   sox CPU s   ours / sox   "
      "peak MB\n");
  for (const auto& c : cases) {
    const std::string name = c.name;
    if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end()) continue;
    c.picture();
    const Walk w = RenderWalk(dir, c.script, c.ends_with);
    const double sox = SoxSeconds(dir, w);
    std::printf("%-8s %8.1f %7.3f %15.1f %19.0f %11.3f %12.3f %9.1f\n", c.name, w.audio_s, w.cpu_s,
                1000 * (w.wall_s - w.cpu_s), w.audio_s / w.cpu_s, sox,
                sox > 0 ? w.cpu_s / sox : 0.0, static_cast<double>(w.peak_kb) / 1024.0);
  }
  if (only.empty()) {
    const auto [wall, cpu] = ModeQuestionSeconds(dir);
    std::printf(
        "a run that stops at the mode question: %.1f ms wall, %.1f ms CPU (process start "
        "included)\n",
        1000 * wall, 1000 * cpu);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> only(argv + 1, argv + argc);
  fs::path dir;
  int status = 0;
  try {
    dir = fs::temp_directory_path() / ("luminota-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    RunWalks(only, dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "walk_render: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  if (!dir.empty()) fs::remove_all(dir, ignored);
  return status;
}
