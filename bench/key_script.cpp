// Key scripts and their waits: the parse of one 8 MB line and of a 100 MB
// script (time and the memory it took), and the CPU a long idle key wait
// costs headless, with and without a WAV, beside the same wait run tick by
// tick.
//
//   bench_key_script [MB of the big script, default 100]
#include "host/key_script.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/run/machine_run.h"
#include "host/headless/headless_host.h"

namespace {

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

void Parse(const char* what, const std::string& script) {
  const long rss_before = PeakRssMb();
  const double start = WallSeconds();
  const lum::KeyScript keys = lum::ParseKeyScript(script, true);
  const double took = WallSeconds() - start;
  std::printf("%-34s %6.1f MB -> %9zu keys in %6.3f s; peak memory %ld MB (script %ld MB before)\n",
              what, static_cast<double>(script.size()) / 1e6, keys.size(), took, PeakRssMb(),
              rss_before);
}

// One key wait of `seconds` over silence, after a short tone.
void IdleWait(const char* what, double seconds, bool wav, bool tick_by_tick) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto wav_file = dir / "luminota_bench_wait.wav";
  lum::RunOptions o;
  if (wav) o.tone.wav_file = wav_file.string();
  o.console.stdout_file = (dir / "luminota_bench_wait.txt").string();
  const double start = CpuSeconds();
  const double wall_start = WallSeconds();
  {
    lum::HeadlessHost host({lum::ParseKeyScript("{wait " + std::to_string(seconds) + "}a", false)});
    lum::MachineRun run(host, o);
    if (tick_by_tick) host.clock().SetIdleTicksHandler({});
    run.Machine([](lum::Services& s) {
      s.tone.PlayTone(440, 2);
      s.host.keyboard().WaitKey();
    });
  }
  const double cpu = CpuSeconds() - start;
  const double wall = WallSeconds() - wall_start;
  uintmax_t bytes = 0;
  if (wav) {
    std::error_code ec;
    bytes = std::filesystem::file_size(wav_file, ec);
    std::filesystem::remove(wav_file, ec);
  }
  std::filesystem::remove(dir / "luminota_bench_wait.txt");
  std::printf("%-34s %8.0f s of machine time: %7.3f s CPU, %7.3f s wall%s", what, seconds, cpu,
              wall, wav ? "" : "\n");
  if (wav) std::printf(", %.0f MB of WAV\n", static_cast<double>(bytes) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const double big_mb = argc > 1 ? std::atof(argv[1]) : 100;
  std::string line;
  while (line.size() < 8'000'000) line += "{Enter}";
  Parse("one 8 MB line of {Enter}", line);
  line.clear();
  line.shrink_to_fit();
  std::string big;
  const std::string piece = "13\nabc{wait 0.5}{F1}xyz\r\n";
  big.reserve(static_cast<size_t>(big_mb * 1e6) + piece.size());
  while (static_cast<double>(big.size()) < big_mb * 1e6) big += piece;
  Parse("a big script", big);
  big.clear();
  big.shrink_to_fit();

  IdleWait("idle wait, no WAV", 86400, false, false);
  IdleWait("idle wait, WAV", 10000, true, false);
  IdleWait("idle wait, no WAV, tick by tick", 10000, false, true);
  IdleWait("idle wait, WAV, tick by tick", 1000, true, true);
  return 0;
}
