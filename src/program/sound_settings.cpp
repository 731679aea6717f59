#include "program/sound_settings.h"

#include "program/locations.h"

namespace lum {
namespace {

// Asked until the answer is one of the two letters; there is no other way out.
Bytes AskLetter(Services& s, uint16_t at, const char* prompt, char first, char second) {
  Bytes answer;
  const Bytes question = Cp437(prompt);
  while (answer != Bytes(1, first) && answer != Bytes(1, second)) {
    s.trap.Statement(at, [&] { answer = UpperCaseAToZ(s.console.ReadText(question)); });
  }
  return answer;
}

}  // namespace

SoundSettings DeriveSoundSettings(const PictureGeometry& g, const SettingsAnswers& a) {
  SoundSettings out;
  out.SilenceColour = a.silence;
  // The row range, then the column range, each in its start direction.
  Single row_from = 0, row_to = g.MaxY;
  if (a.start_row == "B") std::swap(row_from, row_to);
  Single column_from = 0, column_to = g.MaxX;
  if (a.start_column == "D") std::swap(column_from, column_to);
  // The tile is 8 pixels along x and 10 or 5 along y.
  const Single tile_x = 8;
  const Single tile_y = a.tile_size == "A" ? 10 : 5;
  // The outer axis is the rows for "R", the columns for "C".
  out.ScanByRows = a.scan_order == "R";
  if (out.ScanByRows) {
    out.OuterFrom = row_from, out.OuterTo = row_to, out.OuterTile = tile_y;
    out.InnerFrom = column_from, out.InnerTo = column_to, out.InnerTile = tile_x;
  } else {
    out.OuterFrom = column_from, out.OuterTo = column_to, out.OuterTile = tile_x;
    out.InnerFrom = row_from, out.InnerTo = row_to, out.InnerTile = tile_y;
  }
  // The two flags the walk tests: the wide band and the Gaussian rhythm.
  out.WideBand = a.band == "L";
  out.GaussianRhythm = a.rhythm == "G";
  return out;
}

SoundSettings AskSoundSettings(Services& s, const PictureGeometry& g) {
  SettingsAnswers a;
  s.trap.Statement(at::kAskSilence, [&] {
    a.silence = s.console.ReadNumber(Cp437("Colore del SILENZIO (sfondo): "));
  });
  a.start_row = AskLetter(s, at::kAskStartRow, "INIZIO dal (B)asso o dall' (A)lto: ", 'B', 'A');
  a.start_column = AskLetter(s, at::kAskStartColumn, "...da (D)estra o da (S)inistra: ", 'D', 'S');
  a.tile_size = AskLetter(s, at::kAskTileSize, "Tasselli (A)mpi o (L)imitati: ", 'A', 'L');
  a.scan_order = AskLetter(s, at::kAskScanOrder, "Scansione per (R)ighe o (C)olonne: ", 'R', 'C');
  a.band = AskLetter(s, at::kAskBand, "Banda (L)arga o (R)istretta: ", 'L', 'R');
  a.rhythm = AskLetter(s, at::kAskRhythm, "Ritmo (G)aussiano o (S)erpentino: ", 'G', 'S');
  return DeriveSoundSettings(g, a);
}

}  // namespace lum
