/*
 * Creates an output for each file name that is not empty and lends them to the tone service. The
 * service gets raw pointers while ownership stays here, so this object must live until the service
 * has finished with them.
 */
#include "runtime/tone/tone_outputs.h"

#include "runtime/tone/tap_recording.h"

namespace lum {

ToneOutputs::ToneOutputs(const ToneOutputOptions& o, SampleTap* window_tap, RunFailure* failure) {
  // A tap alone starts no recording; the file name decides that, the tap only the source.
  if (!o.wav_file.empty() && window_tap) {
    wav_ = std::make_unique<TapRecording>(*window_tap, o.wav_file, o.sample_rate, o.wav_float,
                                          o.wav_dither, failure);
  } else if (!o.wav_file.empty()) {
    wav_ = std::make_unique<WavRecording>(o.wav_file, o.sample_rate, o.wav_float, o.volume,
                                          o.wav_dither, failure);
  }
  if (!o.tone_log_file.empty()) log_ = std::make_unique<ToneLog>(o.tone_log_file, failure);
  if (!o.midi_file.empty()) midi_ = std::make_unique<MidiWriter>(o.midi_file, failure);
}

void ToneOutputs::AttachTo(ToneService& tone) {
  if (wav_) tone.AddSpeakerSink(wav_.get());
  if (midi_) tone.AddSpeakerSink(midi_.get());
  if (log_) tone.AddCallObserver(log_.get());
}

}  // namespace lum
