// Synthesis throughput: seconds of audio made per second of CPU for a
// melody like the walk's (short notes over the whole range, rests between
// rows) and for one 10.5 kHz tone, the events given as the clock reaches
// them, beside the same length of a plain square from sox in the same run;
// and the time the step table takes to build, once per process.
//
//   bench_tone_synthesis [seconds of audio, default 120] [sample rate, default 48000]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/speaker_synth.h"

namespace {

using lum::SpeakerEvent;

// Notes of 1 to 60 ticks from 37 Hz to 12 kHz, and every 20th a rest.
std::vector<SpeakerEvent> Melody(uint64_t total_ticks) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> length(1, 60), note(26, 127);
  std::vector<SpeakerEvent> events{{0, SpeakerEvent::kStart, 0}};
  uint64_t tick = 1;
  for (int i = 0; tick < total_ticks; ++i) {
    const double hz = 440 * std::pow(2, (note(random) - 69) / 12.0);
    const auto divisor = static_cast<uint16_t>(i % 20 == 19 ? 36 : 1'193'180 / hz);
    events.push_back({tick, SpeakerEvent::kCount, divisor});
    tick += length(random);
  }
  events.push_back({tick, SpeakerEvent::kOff, 0});
  return events;
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// One tone over the whole length.
std::vector<SpeakerEvent> Tone(uint64_t total_ticks, uint16_t divisor) {
  return {{0, SpeakerEvent::kStart, 0},
          {1, SpeakerEvent::kCount, divisor},
          {total_ticks, SpeakerEvent::kOff, 0}};
}

// As a headless WAV renders: tick by tick the events of that tick, then the
// samples that have become final.
double RenderSeconds(const std::vector<SpeakerEvent>& events, uint32_t rate) {
  lum::SpeakerSynth synth(rate, 0.25f);
  std::vector<float> block(4096);
  size_t next = 0;
  const double start = CpuSeconds();
  for (uint64_t tick = 0; tick <= events.back().tick; ++tick) {
    while (next < events.size() && events[next].tick == tick) synth.Apply(events[next++]);
    synth.KnowThrough(tick);
    for (uint64_t left = synth.FinalFrames(); left > 0;) {
      const int n = static_cast<int>(std::min<uint64_t>(left, block.size()));
      synth.Render(block.data(), n);
      left -= n;
    }
  }
  return CpuSeconds() - start;
}

double SoxSeconds(double seconds, uint32_t rate) {
  const auto out = std::filesystem::temp_directory_path() / "luminota_sox_square.wav";
  const std::string command = "sox -n -r " + std::to_string(rate) + " -b 16 -c 1 '" + out.string() +
                              "' synth " + std::to_string(seconds) + " square 440 vol 0.25";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());  // NOLINT(concurrency-mt-unsafe): one thread
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(out);
  return status == 0 ? wall : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 120;
  const uint32_t rate = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 48000;
  const auto table_start = std::chrono::steady_clock::now();
  lum::BandLimitedStep::Get(rate);
  const double table_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - table_start)
          .count();
  std::printf("step table:           built in %.2f ms\n", table_ms);
  const uint64_t ticks = static_cast<uint64_t>(seconds * 1'193'182 / 2048);
  const auto events = Melody(ticks);
  const double ours = RenderSeconds(events, rate);
  std::printf(
      "band-limited speaker: %.1f s of audio (%zu tones) in %.3f s of CPU: %.0fx real time\n",
      seconds, events.size() - 2, ours, seconds / ours);
  const double dense = RenderSeconds(Tone(ticks, 113), rate);
  std::printf("one 10.5 kHz tone:    %.1f s of audio in %.3f s of CPU: %.0fx real time\n", seconds,
              dense, seconds / dense);
  const double sox = SoxSeconds(seconds, rate);
  if (sox < 0) {
    std::printf("sox: not available\n");
  } else {
    std::printf("sox square 440 Hz:    %.1f s of audio in %.3f s (wall, process included): %.0fx\n",
                seconds, sox, seconds / sox);
  }
  return 0;
}
