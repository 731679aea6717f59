#pragma once
// The files a run of the tone machine can leave: the speaker as a WAV and
// a FLAC file, the tone log and the melody as MIDI. Each is written as the
// run goes and finished by the tone service's clean-up, however the program ends; one
// that is not finished (a failed run, an output that could not be opened)
// is left as it was before the run.
#include <memory>
#include <string>

#include "runtime/tone/midi_writer.h"
#include "runtime/tone/sample_tap.h"
#include "runtime/tone/tone_log.h"
#include "runtime/tone/tone_service.h"
#include "runtime/tone/wav_recording.h"

namespace lum {

struct ToneOutputOptions {
  std::string wav_file;  // empty: none
  std::string flac_file;
  bool wav_float = false;
  bool wav_dither = true;  // 16-bit: TPDF dither, or plain rounding
  uint32_t sample_rate = 48000;
  float volume = 0.25f;
  std::string tone_log_file;
  std::string midi_file;
};

class ToneOutputs {
 public:
  // Creates the files; throws OutputError naming one that cannot be
  // written. Headless the WAV is synthesised here; in the window pass the
  // tap of the audio callback, and the WAV records what the device plays.
  // Failures while writing go to `failure` (the host's).
  explicit ToneOutputs(const ToneOutputOptions& options, SampleTap* window_tap = nullptr,
                       RunFailure* failure = nullptr);

  void AttachTo(ToneService& tone);

 private:
  std::unique_ptr<SpeakerSink> wav_;
  std::unique_ptr<ToneLog> log_;
  std::unique_ptr<MidiWriter> midi_;
};

}  // namespace lum
