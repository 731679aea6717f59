#pragma once
// The melody as a Standard MIDI File (format 0, one track), written as it
// goes: each sounding tone is the nearest note, bent by the cents left over;
// rests, tones above hearing and tones above note 127 are silence. Note
// times come from the tick of each speaker change. The end of the track is
// written and the file put in place at Finish (see OutputFile).
#include <cstdint>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "runtime/tone/speaker_event.h"

namespace lum {

class MidiWriter : public SpeakerSink {
 public:
  // Throws OutputError when the file cannot be created.
  explicit MidiWriter(const std::string& path, RunFailure* failure = nullptr);
  MidiWriter(const MidiWriter&) = delete;
  MidiWriter& operator=(const MidiWriter&) = delete;

  void OnSpeaker(const SpeakerEvent& event) override;
  void OnEnd(uint64_t tick) override;
  void Finish() override;

 private:
  void Event(uint64_t tick, std::initializer_list<uint8_t> bytes);
  void NoteOff(uint64_t tick);
  void PatchLength();

  OutputFile file_;
  uint64_t end_tick_ = 0;
  bool ended_ = false;
  bool finished_ = false;
  uint64_t last_midi_tick_ = 0;
  uint32_t track_bytes_ = 0;
  int sounding_note_ = -1;
  int bend_ = 8192;
};

}  // namespace lum
