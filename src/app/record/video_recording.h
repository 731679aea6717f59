#pragma once
// --video: the screen and the speaker on the machine's clock. Picture k is
// the screen as it is at machine time k / fps, sample n the synthesis of
// --wav at n / rate, both counted in whole ticks and clocks, so no length of
// run drifts. Fed by the tick handler; finished by the tone service's end
// however the program ends.
#include <optional>
#include <string>

#include "host/frame.h"
#include "host/record/video_recorder.h"
#include "output/run_failure.h"
#include "runtime/tone/pcm16.h"
#include "runtime/tone/speaker_event.h"
#include "runtime/tone/speaker_synth.h"

namespace lum {

class VideoRecording : public SpeakerSink {
 public:
  // Opens the file at once; throws std::runtime_error naming it.
  // dithered: the 16-bit samples of a lossless file are the dithered ones
  // of a 16-bit WAV (--dither tpdf), sample for sample.
  VideoRecording(const std::string& path, const VideoSettings& settings, float volume,
                 const FrameSource& screen, bool dithered = false, RunFailure* failure = nullptr);

  void OnSpeaker(const SpeakerEvent& event) override { synth_.Apply(event); }
  void OnTick(uint64_t tick) override;
  void OnEnd(uint64_t tick) override;
  // The encoder drained and the file in place, after the tick lock; a
  // failure goes to the run's RunFailure (exit 2).
  void Finish() override;

  // Pictures and samples handed to the encoder so far.
  uint64_t pictures() const { return pictures_; }

 private:
  void Samples(uint64_t frames);
  // Every picture whose time k / fps falls before input clock `clock`.
  void PicturesBefore(uint64_t clock);
  void Picture();
  void PassSamples();

  std::string path_;
  int fps_;
  const FrameSource& screen_;
  SpeakerSynth synth_;
  std::optional<VideoRecorder> recorder_;
  std::vector<float> block_;
  RunFailure* failure_ = nullptr;
  bool finished_ = false;
  bool quantize_ = false;  // through the WAV's dithered 16-bit samples
  DitheredPcm16 dither_;
  std::vector<int16_t> pcm_;
  std::vector<float> pending_;  // samples not yet passed on
  uint64_t pictures_ = 0;
  uint64_t shown_version_ = 0;
  bool ended_ = false;
};

}  // namespace lum
