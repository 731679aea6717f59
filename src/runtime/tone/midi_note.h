#pragma once
// A tone's pitch as a MIDI note and the pitch bend for the cents left over,
// with the bend range set to 2 semitones.
#include <cstdint>
#include <optional>

namespace lum {

struct MidiPitch {
  int note = 0;       // 0..127
  double cents = 0;   // -50..50 from the note
  uint16_t bend = 0;  // 0..16383, 8192 is none
};

// The nearest note to 1,193,182 / divisor Hz; nothing above note 127.
std::optional<MidiPitch> PitchOfDivisor(uint16_t divisor);

// Machine ticks as MIDI ticks of the file (960 a quarter at 120 a minute),
// rounded from the exact time, so errors never add up.
uint64_t MidiTicksOfTick(uint64_t tick);
constexpr uint32_t kMidiTicksPerSecond = 1920;

}  // namespace lum
