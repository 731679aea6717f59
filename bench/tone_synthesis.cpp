// Synthesis throughput: seconds of audio made per second of CPU for a
// melody like the walk's (short notes over the whole range, rests between
// rows), beside the same length of a plain square from sox in the same run.
//
//   bench_tone_synthesis [seconds of audio, default 120] [sample rate, default 48000]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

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

double RenderSeconds(const std::vector<SpeakerEvent>& events, uint32_t rate, uint64_t frames) {
  lum::SpeakerSynth synth(rate, 0.25f);
  for (const auto& e : events) synth.Apply(e);
  synth.KnowThrough(events.back().tick + 1);
  std::vector<float> block(1024);
  const double start = CpuSeconds();
  for (uint64_t done = 0; done < frames; done += block.size()) {
    synth.Render(block.data(), static_cast<int>(block.size()));
  }
  return CpuSeconds() - start;
}

double SoxSeconds(double seconds, uint32_t rate) {
  const auto out = std::filesystem::temp_directory_path() / "luminota_sox_square.wav";
  const std::string command = "sox -n -r " + std::to_string(rate) + " -b 16 -c 1 '" + out.string() +
                              "' synth " + std::to_string(seconds) + " square 440 vol 0.25";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::filesystem::remove(out);
  return status == 0 ? wall : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 120;
  const uint32_t rate = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 48000;
  const uint64_t ticks = static_cast<uint64_t>(seconds * 1'193'182 / 2048);
  const auto events = Melody(ticks);
  const auto frames = static_cast<uint64_t>(seconds * rate);
  const double ours = RenderSeconds(events, rate, frames);
  std::printf(
      "band-limited speaker: %.1f s of audio (%zu tones) in %.3f s of CPU: %.0fx real time\n",
      seconds, events.size() - 2, ours, seconds / ours);
  const double sox = SoxSeconds(seconds, rate);
  if (sox < 0) {
    std::printf("sox: not available\n");
  } else {
    std::printf("sox square 440 Hz:    %.1f s of audio in %.3f s (wall, process included): %.0fx\n",
                seconds, sox, seconds / sox);
  }
  return 0;
}
