#pragma once
// The melody as a Standard MIDI File (format 0, one track), written as it
// goes: each sounding tone is the nearest note, bent by the cents left over;
// rests, tones above hearing and tones above note 127 are silence. Note
// times come from the tick of each speaker change.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/tone/speaker_event.h"

namespace lum {

class MidiWriter : public SpeakerSink {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit MidiWriter(const std::string& path);
  ~MidiWriter() override;
  MidiWriter(const MidiWriter&) = delete;
  MidiWriter& operator=(const MidiWriter&) = delete;

  void OnSpeaker(const SpeakerEvent& event) override;
  void OnEnd(uint64_t tick) override;

 private:
  void Event(uint64_t tick, std::initializer_list<uint8_t> bytes);
  void NoteOff(uint64_t tick);
  void Finish(uint64_t tick);
  void PatchLength();

  FILE* file_ = nullptr;
  uint64_t last_midi_tick_ = 0;
  uint64_t last_tick_ = 0;
  uint32_t track_bytes_ = 0;
  int sounding_note_ = -1;
  int bend_ = 8192;
};

}  // namespace lum
