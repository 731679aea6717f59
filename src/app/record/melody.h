#pragma once
// The melody of a run as the piano roll draws it: each note with its start
// and end in machine ticks, its pitch and the tile it came from.
#include <cstdint>
#include <optional>
#include <vector>

#include "host/frame.h"
#include "program/walk_observer.h"

namespace lum {

struct MelodyNote {
  uint64_t start_tick = 0, end_tick = 0;
  double frequency_hz = 0;
  bool rest = false;          // the walk's rest (32,767 Hz): left empty
  int tile = -1;              // index into Melody::tiles; -1: the rest after a row
  Rgb colour{128, 128, 128};  // the tile's mean colour
};

struct Melody {
  std::vector<MelodyNote> notes;  // in time order
  std::vector<TileArea> tiles;    // in walk order
  std::optional<Frame> picture;   // the screen as the walk began
  uint64_t end_tick = 0;

  // Beyond hearing: sounding, but above 20 kHz.
  static bool Inaudible(const MelodyNote& n) { return !n.rest && n.frequency_hz > 20000; }
};

}  // namespace lum
