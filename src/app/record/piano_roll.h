#pragma once
// The piano roll: the melody drawn with Cairo. Time runs across in rows of
// equal length (a long walk wraps into more rows), pitch up on a note axis
// with the octaves and the notes' names; each note is a bar from its start
// to its end in the colour of its tile; rests stay empty; tones above
// hearing are hatched in a band of their own above the notes. Beside the
// rows: the picture as the walk began, with the walk's order drawn on it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/record/melody.h"

namespace lum {

// Where things go, in pixels: the drawing and the tests read the same one.
struct PianoRollLayout {
  static constexpr int kWidth_px = 1600;
  static constexpr int kRollLeft_px = 430;    // the note axis' labels end here
  static constexpr int kRollRight_px = 1580;  // the time axis ends here
  static constexpr int kTop_px = 70;
  static constexpr int kBandHeight_px = 14;  // the band above hearing
  static constexpr int kAxisHeight_px = 20;  // the time labels under a row
  static constexpr int kRowGap_px = 14;

  int lowest_note = 48, highest_note = 83;  // MIDI numbers of the lanes
  int lane_px = 8;
  double row_seconds = 30;
  int rows = 1;

  explicit PianoRollLayout(const Melody& melody);

  int row_height_px() const {
    return kBandHeight_px + lanes() * lane_px + kAxisHeight_px + kRowGap_px;
  }
  int lanes() const { return highest_note - lowest_note + 1; }
  int height_px() const;
  // The row of a time, and its x in that row.
  int RowOf(double seconds) const;
  double XOf(double seconds) const;
  // The top of the lane of a MIDI note (rounded to its nearest) in `row`.
  int LaneTop(int row, int note) const;
  int BandTop(int row) const;
};

// The pixels [x0, x1) of a bar of [from, to) seconds drawn in `row`:
// whole pixels, one short of the end so that neighbours part, at least one.
std::pair<int, int> BarPixels(const PianoRollLayout& l, int row, double from, double to);

// The MIDI note of a frequency (69 = 440 Hz), unrounded.
double MidiNoteOf(double frequency_hz);
double SecondsOfTick(uint64_t tick);

// The PNG of the melody's roll; throws std::runtime_error naming what
// failed.
std::vector<uint8_t> DrawPianoRoll(const Melody& melody);

}  // namespace lum
