#pragma once
// The walk over the picture: tile by tile along the serpentine path, one note
// per tile, every pixel heard repainted with the partner of its colour.
#include "program/geometry.h"
#include "program/services.h"
#include "program/sound_settings.h"
#include "runtime/numeric/real.h"

namespace lum {

// The two values the live keys change; every tile reads them afresh.
struct PlaybackControls {
  Single NoteScale = 1;
  Single Octave = 5;
};

// 2^(-16/3) × 130.813 as a single: 3.2445731 Hz.
Single ComputeBaseFrequency();

// Runs the whole walk; returns when the last tile row is done (the end key
// never returns).
void PlayPicture(Services& s, const PictureGeometry& geometry, const SoundSettings& settings,
                 PlaybackControls& controls);

// One key from the poll: "-", "+", "*", a digit, "/" act; any other is ignored.
void HandleLiveKey(Services& s, const Bytes& key, PlaybackControls& controls);

// The closing sequence: never returns.
[[noreturn]] void CloseProgram(Services& s);

}  // namespace lum
