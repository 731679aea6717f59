// The alias floor of the synthesis: for a table of divisors from 37 Hz to
// 19.9 kHz, the strongest component that is not a harmonic of the
// fundamental, in dB below it, the fundamental's level against the ideal
// square's (the filter's droop), and the level of the 33 kHz rest. The
// floor is sought below the band where the step's low-pass lets anything
// fold back (the whole band from 48 kHz on, 20 kHz at 44.1 kHz), under a
// window whose side lobes lie near -240 dB, with bins near harmonics left
// out.
//
//   bench_tone_alias_floor [FILE.wav] [sample rate; default 44100, 48000 and 96000]
//
// The float WAV is first written by playing the table through the tone
// service on the headless machine (3 s per divisor, then 3 s of the rest),
// then read back and measured; give FILE to keep it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "runtime/errors/ending.h"
#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/speaker_model.h"
#include "runtime/tone/tone_service.h"
#include "runtime/tone/wav_recording.h"
#include "support/audio/tone_measurement.h"
#include "support/audio/wav_reader.h"

namespace {

const int16_t kFrequencies[] = {37,    55,    110,   220,   440,   880,   1000,
                                1760,  2381,  3520,  5997,  7040,  8000,  10000,
                                11931, 14080, 15000, 16571, 18000, 19886, 32767};
constexpr float kDuration = 53;  // 1,749 ticks: 3.0 s

// Plays the table; returns the tick each tone's count was written at.
std::vector<uint64_t> WriteTable(const std::string& path, uint32_t rate) {
  struct Counts : lum::SpeakerSink {
    void OnSpeaker(const lum::SpeakerEvent& e) override {
      if (e.kind == lum::SpeakerEvent::kCount) ticks.push_back(e.tick);
    }
    std::vector<uint64_t> ticks;
  } counts;
  lum::HeadlessHost host{lum::MachineOptions{}};
  lum::ProgramEnding ending;
  lum::ToneService tone(host, ending);
  lum::WavRecording wav(path, rate, /*float_samples=*/true, 0.25f);
  tone.AddSpeakerSink(&wav);
  tone.AddSpeakerSink(&counts);
  for (const int16_t f : kFrequencies) tone.PlayTone(f, kDuration);
  while (tone.state().running) host.clock().SleepUntil(host.clock().Now() + 1);
  ending.Abandon();
  return counts.ticks;
}

// The fundamental of the timer's square of this divisor at the volume
// used (its high half ceil(N/2) of the N clocks), in dBFS.
double IdealFundamentalDbfs(uint16_t divisor) {
  const int high_clocks = (divisor + 1) / 2;  // the longer half of an odd divisor
  const double high = static_cast<double>(high_clocks) / divisor;
  return 20 * std::log10(4 * 0.25 / std::numbers::pi * std::sin(std::numbers::pi * high));
}

void MeasureTable(const std::string& path, uint32_t rate) {
  const auto starts = WriteTable(path, rate);
  const lum::WavData wav = lum::ReadWav(path);
  const size_t n = rate > 48000 ? 1 << 17 : 1 << 16;
  const double band_hz = rate * (1 - lum::BandLimitedStep::Get(rate).design().stop);
  std::printf(
      "\n%u Hz (%zu-point spectra, floor below %.1f kHz)\n divisor   frequency Hz   "
      "fundamental dBFS   droop dB   alias floor dBc   at Hz\n",
      wav.sample_rate, n, band_hz / 1000);
  for (size_t i = 0; i < starts.size(); ++i) {
    const auto divisor = static_cast<uint16_t>(1'193'180 / kFrequencies[i]);
    const size_t from = lum::FirstFrameOfTick(starts[i], wav.sample_rate) + wav.sample_rate / 4;
    if (from + n > wav.samples.size()) break;
    if (!lum::Audible(divisor)) {
      float peak = 0;
      for (size_t k = from; k < from + n; ++k) peak = std::max(peak, std::fabs(wav.samples[k]));
      if (peak == 0) {
        std::printf(" %7u   %12.1f   rest: every sample exactly 0 (below any dBFS)\n", divisor,
                    1'193'182.0 / divisor);
      } else {
        std::printf(" %7u   %12.1f   rest: %.1f dBFS, peak %.1f dBFS\n", divisor,
                    1'193'182.0 / divisor, lum::LevelDbfs(&wav.samples[from], n),
                    20 * std::log10(peak));
      }
      continue;
    }
    const double f0 = 1'193'182.0 / divisor;
    const auto floor = lum::MeasureAliasFloor(&wav.samples[from], n, wav.sample_rate, f0, band_hz);
    std::printf(" %7u   %12.1f   %16.2f   %8.2f   %15.1f   %7.1f\n", divisor, f0,
                floor.fundamental_dbfs, floor.fundamental_dbfs - IdealFundamentalDbfs(divisor),
                floor.spur_dbc, floor.spur_hz);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path =
      argc > 1 ? argv[1]
               : (std::filesystem::temp_directory_path() / "luminota_alias_floor.wav").string();
  try {
    if (argc > 2) {
      char* end = nullptr;
      const unsigned long rate = std::strtoul(argv[2], &end, 10);
      if (*argv[2] == '\0' || *end != '\0' || rate < 8000 || rate > 384000) {
        std::fprintf(stderr, "tone_alias_floor: the sample rate must be 8000 to 384000\n");
        return 2;
      }
      MeasureTable(path, static_cast<uint32_t>(rate));
    } else {
      for (const uint32_t rate : {44100u, 48000u, 96000u}) MeasureTable(path, rate);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tone_alias_floor: %s\n", e.what());
    return 2;
  }
  if (argc <= 1) std::filesystem::remove(path);
  return 0;
}
