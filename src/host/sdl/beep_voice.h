#pragma once
// The console's beep: a short square tone added to the speaker's sound.
// Started from any thread; its samples are made on the audio thread.
#include <atomic>

namespace lum {

class BeepVoice {
 public:
  static constexpr double kFrequency_hz = 1'193'182.0 / 1'331;  // the BIOS bell's divisor
  static constexpr double kLength_s = 0.25;
  static constexpr float kLevel = 0.5f;

  void SetSampleRate(int sample_rate) { sample_rate_ = sample_rate; }  // before the first mix
  void Start() { pending_.store(true); }
  // Adds the beep at `volume` to `count` samples.
  void MixInto(float* samples, int count, float volume);

 private:
  int sample_rate_ = 48000;
  std::atomic<bool> pending_{false};
  long samples_left_ = 0;  // audio thread only
  double phase_ = 0;       // in periods, audio thread only
};

}  // namespace lum
