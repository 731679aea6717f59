#pragma once
// The answers of the six letter questions written as one word, in the order
// asked: start row, start column, tile size, scan order, band, rhythm.
#include "program/sound_settings.h"

namespace lum::test {

inline SettingsAnswers Answers(const char* letters, Single silence = 0) {
  SettingsAnswers a;
  a.silence = silence;
  a.start_row = Bytes(1, letters[0]);
  a.start_column = Bytes(1, letters[1]);
  a.tile_size = Bytes(1, letters[2]);
  a.scan_order = Bytes(1, letters[3]);
  a.band = Bytes(1, letters[4]);
  a.rhythm = Bytes(1, letters[5]);
  return a;
}

}  // namespace lum::test
