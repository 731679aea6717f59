/*
 * Builds a recorder for each output whose path is set, then attaches those that exist to the tone
 * service.
 */
#include "runtime/tone/tone_outputs.h"

#include "runtime/tone/tap_recording.h"

namespace lum {

ToneOutputs::ToneOutputs(const ToneOutputOptions& o, SampleTap* window_tap, RunFailure* failure) {
  SoundFileOptions files;
  files.wav_file = o.wav_file;
  files.flac_file = o.flac_file;
  files.sample_rate = o.sample_rate;
  files.wav_float = o.wav_float;
  files.dither = o.wav_dither;
  const bool any = !o.wav_file.empty() || !o.flac_file.empty();
  // One recorder serves both sound files; from the tap, samples are written as they come, so
  // o.volume goes unused.
  if (any && window_tap) {
    wav_ = std::make_unique<TapRecording>(*window_tap, files, failure);
  } else if (any) {
    wav_ = std::make_unique<WavRecording>(files, o.volume, failure);
  }
  if (!o.tone_log_file.empty()) log_ = std::make_unique<ToneLog>(o.tone_log_file, failure);
  if (!o.midi_file.empty()) midi_ = std::make_unique<MidiWriter>(o.midi_file, failure);
}

// The service borrows these pointers, so this object must outlive CutOff, which ends and finishes
// them.
void ToneOutputs::AttachTo(ToneService& tone) {
  if (wav_) tone.AddSpeakerSink(wav_.get());
  if (midi_) tone.AddSpeakerSink(midi_.get());
  if (log_) tone.AddCallObserver(log_.get());
}

}  // namespace lum
