#include "runtime/tone/wav_recording.h"

#include <algorithm>

namespace lum {

WavRecording::WavRecording(const SoundFileOptions& files, float volume, RunFailure* failure)
    : synth_(files.sample_rate, volume), writer_(files, failure), block_(4096) {}

namespace {
SoundFileOptions WavAlone(const std::string& path, uint32_t sample_rate, bool float_samples,
                          bool dither) {
  SoundFileOptions o;
  o.wav_file = path;
  o.sample_rate = sample_rate;
  o.wav_float = float_samples;
  o.dither = dither;
  return o;
}
}  // namespace

WavRecording::WavRecording(const std::string& path, uint32_t sample_rate, bool float_samples,
                           float volume, bool dither, RunFailure* failure)
    : WavRecording(WavAlone(path, sample_rate, float_samples, dither), volume, failure) {}

void WavRecording::Emit(uint64_t frames) {
  while (frames > 0) {
    const int n = static_cast<int>(std::min<uint64_t>(frames, block_.size()));
    synth_.Render(block_.data(), n);
    writer_.Write(block_.data(), n);
    frames -= n;
    unflushed_ += n;
  }
  // Half a second at a time the header catches up, so a file cut short by a
  // crash still opens.
  if (unflushed_ >= synth_.sample_rate() / 2) {
    writer_.Flush();
    unflushed_ = 0;
  }
}

void WavRecording::OnTick(uint64_t tick) {
  if (ended_) return;
  synth_.KnowThrough(tick);
  // A block at a time rather than a tick's few dozen samples: the same
  // samples (any split gives them) for less work around each call.
  const uint64_t final_frames = synth_.FinalFrames();
  if (final_frames >= block_.size()) Emit(final_frames);
}

void WavRecording::OnEnd(uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  end_tick_ = tick;
}

void WavRecording::Finish() {
  if (!ended_ || finished_) return;
  finished_ = true;
  // No event comes after the end: the samples up to its tick are all final.
  const uint64_t end = synth_.SampleOfTick(end_tick_);
  if (end > synth_.next_sample()) Emit(end - synth_.next_sample());
  writer_.Close();
}

}  // namespace lum
