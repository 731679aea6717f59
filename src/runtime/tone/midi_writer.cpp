#include "runtime/tone/midi_writer.h"

#include <stdexcept>

#include "runtime/tone/midi_note.h"
#include "runtime/tone/speaker_model.h"

namespace lum {
namespace {

constexpr long kTrackLengthAt = 18;  // after MThd (14 bytes) and "MTrk"
constexpr uint8_t kVelocity = 100;

std::vector<uint8_t> VariableLength(uint64_t value) {
  std::vector<uint8_t> out{static_cast<uint8_t>(value & 0x7F)};
  while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
  return out;
}

}  // namespace

//  MThd <6> format 0, 1 track, 960 ticks a quarter
//  MTrk <length> tempo 500,000 us, square lead, bend range 2 semitones, notes
MidiWriter::MidiWriter(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot write the MIDI file " + path);
  const uint8_t header[] = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                            1,   0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
  std::fwrite(header, 1, sizeof header, file_);
  Event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
  Event(0, {0xC0, 80});
  Event(0, {0xB0, 101, 0});
  Event(0, {0xB0, 100, 0});
  Event(0, {0xB0, 6, 2});
  Event(0, {0xB0, 38, 0});
  Event(0, {0xB0, 101, 127});
  Event(0, {0xB0, 100, 127});
  PatchLength();
  std::fflush(file_);
}

MidiWriter::~MidiWriter() {
  Finish(last_tick_);
}

void MidiWriter::Event(uint64_t tick, std::initializer_list<uint8_t> bytes) {
  const uint64_t at = MidiTicksOfTick(tick);
  std::vector<uint8_t> out = VariableLength(at - last_midi_tick_);
  out.insert(out.end(), bytes);
  std::fwrite(out.data(), 1, out.size(), file_);
  track_bytes_ += static_cast<uint32_t>(out.size());
  last_midi_tick_ = at;
  last_tick_ = tick;
}

void MidiWriter::NoteOff(uint64_t tick) {
  if (sounding_note_ < 0) return;
  Event(tick, {0x80, static_cast<uint8_t>(sounding_note_), 0});
  sounding_note_ = -1;
}

void MidiWriter::OnSpeaker(const SpeakerEvent& event) {
  if (!file_ || event.kind == SpeakerEvent::kStart) return;
  NoteOff(event.tick);
  if (event.kind == SpeakerEvent::kCount && Audible(event.divisor)) {
    if (const auto pitch = PitchOfDivisor(event.divisor)) {
      if (pitch->bend != bend_) {
        bend_ = pitch->bend;
        Event(event.tick,
              {0xE0, static_cast<uint8_t>(bend_ & 0x7F), static_cast<uint8_t>(bend_ >> 7)});
      }
      sounding_note_ = pitch->note;
      Event(event.tick, {0x90, static_cast<uint8_t>(sounding_note_), kVelocity});
    }
  }
  PatchLength();
  std::fflush(file_);
}

void MidiWriter::OnEnd(uint64_t tick) {
  Finish(tick);
}

// The track's length brought up to date, so that the file read so far is a
// whole one (without its end of track).
void MidiWriter::PatchLength() {
  const uint8_t length[] = {
      static_cast<uint8_t>(track_bytes_ >> 24), static_cast<uint8_t>(track_bytes_ >> 16),
      static_cast<uint8_t>(track_bytes_ >> 8), static_cast<uint8_t>(track_bytes_)};
  std::fseek(file_, kTrackLengthAt, SEEK_SET);
  std::fwrite(length, 1, sizeof length, file_);
  std::fseek(file_, 0, SEEK_END);
}

void MidiWriter::Finish(uint64_t tick) {
  if (!file_) return;
  NoteOff(tick);
  Event(tick, {0xFF, 0x2F, 0x00});
  PatchLength();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace lum
