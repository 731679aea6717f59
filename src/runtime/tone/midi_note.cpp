/*
 * Converts tone divisors to MIDI notes with a pitch bend, and machine ticks to MIDI ticks.
 */
#include "runtime/tone/midi_note.h"

#include <cmath>

#include "runtime/tone/speaker_model.h"

namespace lum {

std::optional<MidiPitch> PitchOfDivisor(uint16_t divisor) {
  const double hz = static_cast<double>(kInputHz) / divisor;
  const double exact = 69 + 12 * std::log2(hz / 440);
  const long note = std::lround(exact);
  if (note < 0 || note > 127) return std::nullopt;
  MidiPitch p;
  p.note = static_cast<int>(note);
  p.cents = (exact - static_cast<double>(note)) * 100;
  // 200 cents span 8192 steps, so 25 cents sharp gives 8192 + 1024 = 9216.
  const long bend = 8192 + std::lround(p.cents / 200 * 8192);
  p.bend = static_cast<uint16_t>(bend < 0 ? 0 : bend > 16383 ? 16383 : bend);
  return p;
}

uint64_t MidiTicksOfTick(uint64_t tick) {
  return MulDivNearest(ClocksOfTick(tick), kMidiTicksPerSecond, kInputHz);
}

}  // namespace lum
