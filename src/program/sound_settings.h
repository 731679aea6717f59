#pragma once
// The seven questions of how the picture is to be heard, and what the walk
// makes of the answers.
#include "program/geometry.h"
#include "program/services.h"
#include "runtime/numeric/real.h"

namespace lum {

struct SoundSettings {
  Single SilenceColour = 0;
  Single OuterFrom = 0, OuterTo = 0;
  Single InnerFrom = 0, InnerTo = 0;
  Single OuterTile = 0, InnerTile = 0;
  bool ScanByRows = true;
  bool WideBand = false;
  bool GaussianRhythm = false;
};

// The answers to the six letter questions, upper-cased.
struct SettingsAnswers {
  Single silence = 0;
  Bytes start_row, start_column, tile_size, scan_order, band, rhythm;
};

SoundSettings AskSoundSettings(Services& s, const PictureGeometry& geometry);

// The derivation, in its order, from the geometry and the answers.
SoundSettings DeriveSoundSettings(const PictureGeometry& geometry, const SettingsAnswers& a);

}  // namespace lum
