#pragma once
// The speaker into its sound files (WAV, FLAC) as the machine runs (headless): every tick
// the samples that have become final are synthesised and written; the file
// ends at the sample of the tick the program ended in, written at Finish.
#include <string>
#include <vector>

#include "runtime/tone/sound_files.h"
#include "runtime/tone/speaker_synth.h"

namespace lum {

class WavRecording : public SpeakerSink {
 public:
  WavRecording(const SoundFileOptions& files, float volume, RunFailure* failure = nullptr);
  // A WAV file alone.
  WavRecording(const std::string& path, uint32_t sample_rate, bool float_samples, float volume,
               bool dither = true, RunFailure* failure = nullptr);

  void OnSpeaker(const SpeakerEvent& event) override { synth_.Apply(event); }
  void OnTick(uint64_t tick) override;
  void OnEnd(uint64_t tick) override;
  void Finish() override;

 private:
  void Emit(uint64_t frames);

  SpeakerSynth synth_;
  SoundFiles writer_;
  std::vector<float> block_;
  uint64_t unflushed_ = 0;
  uint64_t end_tick_ = 0;
  bool ended_ = false;
  bool finished_ = false;
};

}  // namespace lum
