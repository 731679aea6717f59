/*
 * Turns speaker events into one MIDI track: a change ends the sounding note and starts another if
 * its divisor is audible and has a pitch. Each event is written as a delta from the one before, so
 * ticks must not go backwards. After a handled change the track length is patched and the file
 * flushed. OnEnd only records the closing tick; Finish writes the last note-off and the end of
 * track.
 */
#include "runtime/tone/midi_writer.h"

#include "runtime/tone/midi_note.h"
#include "runtime/tone/speaker_model.h"

namespace lum {
namespace {

constexpr long kTrackLengthAt = 18;  // after MThd (14 bytes) and "MTrk"
constexpr uint8_t kVelocity = 100;

// Seven bits a byte, highest group first, the top bit set on all but the last: 200 gives 0x81
// 0x48.
std::vector<uint8_t> VariableLength(uint64_t value) {
  std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
  while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

}  // namespace

//  MThd <6> format 0, 1 track, 960 ticks a quarter
//  MTrk <length> tempo 500,000 us, square lead, bend range 2 semitones, notes
MidiWriter::MidiWriter(const std::string& path, RunFailure* failure) : file_(path, failure) {
  const uint8_t header[] = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                            1,   0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  file_.Write(header, sizeof header);
  Event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  Event(0, {0xC0, 80});
  // Controllers 101 and 100 select parameter 0, the bend range; 6 and 38 set it to 2 semitones and
  // 0 cents; the two 127s deselect it.
  Event(0, {0xB0, 101, 0});
  Event(0, {0xB0, 100, 0});
  Event(0, {0xB0, 6, 2});
  Event(0, {0xB0, 38, 0});
  Event(0, {0xB0, 101, 127});
  Event(0, {0xB0, 100, 127});
  PatchLength();
  file_.Flush();
}

void MidiWriter::Event(uint64_t tick, std::initializer_list<uint8_t> bytes) {
  const uint64_t at = MidiTicksOfTick(tick);
  std::vector<uint8_t> out = VariableLength(at - last_midi_tick_);
  out.insert(out.end(), bytes);
  file_.Write(out.data(), out.size());
  // The file header bypasses this method, so only event bytes count towards the track length.
  track_bytes_ += static_cast<uint32_t>(out.size());
  last_midi_tick_ = at;
}

void MidiWriter::NoteOff(uint64_t tick) {
  if (sounding_note_ < 0) return;
  Event(tick, {0x80, static_cast<uint8_t>(sounding_note_), 0});
  sounding_note_ = -1;
}

void MidiWriter::OnSpeaker(const SpeakerEvent& event) {
  if (ended_ || event.kind == SpeakerEvent::kStart) return;
  NoteOff(event.tick);
  if (event.kind == SpeakerEvent::kCount && Audible(event.divisor)) {
    if (const auto pitch = PitchOfDivisor(event.divisor)) {
      if (pitch->bend != bend_) {
        bend_ = pitch->bend;
        // Sent ahead of the note-on so that the note starts at its pitch; an unchanged bend stays
        // in force.
        Event(event.tick,
              {0xE0, static_cast<uint8_t>(bend_ & 0x7F), static_cast<uint8_t>(bend_ >> 7)});
      }
      sounding_note_ = pitch->note;
      Event(event.tick, {0x90, static_cast<uint8_t>(sounding_note_), kVelocity});
    }
  }
  PatchLength();
  file_.Flush();
}

void MidiWriter::OnEnd(uint64_t tick) {
  // A repeated call keeps the first tick.
  if (!ended_) end_tick_ = tick;
  ended_ = true;
}

// The track's length brought up to date, so that the file read so far is a
// whole one (without its end of track).
void MidiWriter::PatchLength() {
  const uint8_t length[] = {
      static_cast<uint8_t>(track_bytes_ >> 24), static_cast<uint8_t>(track_bytes_ >> 16),
      static_cast<uint8_t>(track_bytes_ >> 8), static_cast<uint8_t>(track_bytes_)};
  file_.WriteAt(kTrackLengthAt, length, sizeof length);
}

void MidiWriter::Finish() {
  if (!ended_ || finished_) return;
  finished_ = true;
  NoteOff(end_tick_);
  Event(end_tick_, {0xFF, 0x2F, 0x00});
  PatchLength();
  file_.Finish();
}

}  // namespace lum
