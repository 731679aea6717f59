#include "picture/block.h"
#include "picture/memory_image.h"
#include "program/geometry.h"
#include "program/locations.h"
#include "program/program.h"
#include "program/sound_settings.h"
#include "program/texts.h"
#include "program/walk.h"

namespace lum {
namespace {

void Quoted(Services& s, uint16_t at, const char* utf8) {
  s.trap.Statement(at, [&] { s.console.PrintQuotedLine(Cp437(utf8)); });
}

void Empty(Services& s, uint16_t at) {
  s.trap.Statement(at, [&] { s.console.PrintLine(""); });
}

// The copy's name: the picture's name up to its first ".", then ".TON".
Bytes CopyFileName(const Bytes& picture_file) {
  Bytes name;
  for (const char c : picture_file) {
    if (c == '.') break;
    name += c;
  }
  return name + ".TON";
}

// Captures the whole picture area into the picture array.
void CaptureScreen(Services& s, const PictureGeometry& g) {
  s.display.SetStartPoint(0, 0);
  CaptureBlock(s.display, s.picture_array, g.MaxX, g.MaxY, 0);
}

void SaveCopy(Services& s, uint16_t at, const Bytes& copy_file, const PictureGeometry& g) {
  s.trap.Statement(at, [&] { s.memory.SetMemorySegment(PictureArray::kSegment); });
  s.trap.Statement(at + 2, [&] {
    SaveMemoryImage(s.memory, s.setup.drive_root, copy_file, 0, ToWord(g.PictureBytes));
  });
  s.trap.Statement(at + 4, [&] { s.memory.SetMemorySegment(); });
}

void PasteOnClearedScreen(Services& s, uint16_t at) {
  s.trap.Statement(at, [&] { s.display.ClearScreen(-1); });
  s.trap.Statement(at + 2, [&] {
    s.display.SetStartPoint(0, 0);
    PasteBlock(s.display, s.picture_array, 0, 0);
  });
}

}  // namespace

void StopProgram(Services& s) {
  s.trap.SetLabel(8888);
  s.console.DosWrite(Bytes("\r\n"));
  throw ProgramStop{};
}

void RunProgram(Services& s) {
  ErrorTrap& trap = s.trap;
  Console& con = s.console;
  // 1. The picture array first of all; the screen is still the start-up one.
  trap.Statement(at::kCreateArray, [&] { s.picture_array.Create(); });
  trap.Statement(at::kFirstClear, [&] { s.display.ClearScreen(-1); });
  // 2. The banner.
  Empty(s, at::kBanner);
  trap.Statement(at::kBanner + 2, [&] { con.PrintQuotedLine(TitleBanner()); });
  for (uint16_t i = 0; i < 3; ++i) Empty(s, at::kBanner + 4 + 2 * i);
  // 3. The screen mode and the geometry.
  Single mode = 0;
  trap.Statement(at::kAskMode, [&] { mode = AskScreenMode(s); });
  PictureGeometry g;
  trap.Statement(at::kGeometry, [&] { g = ComputeGeometry(mode); });
  // 4. The picture's name.
  Bytes picture_file = "luminota.bsv";
  trap.Statement(at::kFileMessage, [&] {
    con.PrintLine(Cp437("File Grafico-BasicSave da 'musicare': luminota.bsv"));
  });
  trap.Statement(at::kUpperCaseName, [&] { picture_file = UpperCaseAToZ(picture_file); });
  // 5. What happens next.
  Empty(s, at::kCopyNotice);
  Quoted(s, at::kCopyNotice + 2, "ANCHE DOPO la SCHERMATA, premi un tasto per continuare...");
  Quoted(s, at::kCopyNotice + 4, "salverò lo stesso file con estensione .TON");
  Quoted(s, at::kCopyNotice + 6, "ma, solo alla fine, scambierò i COLORI pari/dispari.");
  // 6. The copy's name.
  Bytes copy_file;
  trap.Statement(at::kCopyName, [&] { copy_file = CopyFileName(picture_file); });
  // 7.
  trap.Statement(at::kFirstKeyWait, [&] { con.WaitForKey(); });
  // 8. The mode, rounded ties to even; setting it clears the screen.
  trap.Statement(at::kSetMode, [&] { s.display.SetScreenMode(ToInteger(g.ScreenMode)); });
  // 9. The picture is a memory image of display memory: it shows as it loads.
  trap.Statement(at::kLoadPicture,
                 [&] { LoadMemoryImage(s.memory, s.setup.drive_root, picture_file); });
  // 10. The first capture.
  trap.Statement(at::kDefaultSegment1, [&] { s.memory.SetMemorySegment(); });
  trap.Statement(at::kFirstCapture, [&] { CaptureScreen(s, g); });
  // 11.
  trap.Statement(at::kSecondKeyWait, [&] { con.WaitForKey(); });
  // 12. The second capture is the one saved.
  trap.Statement(at::kSecondCapture, [&] { CaptureScreen(s, g); });
  SaveCopy(s, at::kArraySegment1, copy_file, g);
  // 13. The settings heading on the cleared graphics screen.
  trap.Statement(at::kSettingsClear, [&] { s.display.ClearScreen(-1); });
  Empty(s, at::kSettingsHeading);
  Quoted(s, at::kSettingsHeading + 2, "Ho salvato lo schermo precedente...");
  trap.Statement(at::kSettingsHeading + 4, [&] { con.PrintQuotedLine(CreditLine()); });
  Empty(s, at::kSettingsHeading + 6);
  Quoted(s, at::kSettingsHeading + 8, "      IMPOSTAZIONE DEI SUONI:      ");
  Empty(s, at::kSettingsHeading + 10);
  // 14.
  SoundSettings settings = AskSoundSettings(s, g);
  // 15. The key help.
  Empty(s, at::kKeyHelp);
  Quoted(s, at::kKeyHelp + 2, "TASTI 0-9 per modificare il DO centrale (default = 5);");
  Quoted(s, at::kKeyHelp + 4, "con i TASTI + - aumenta o diminuisce la DURATA delle NOTE");
  Quoted(s, at::kKeyHelp + 6, "* la riporta al valore iniziale...");
  Quoted(s, at::kKeyHelp + 8, "ma / pone termine al programma.");
  Quoted(s, at::kKeyHelp + 10, "Premi qualche tasto...");
  Quoted(s, at::kKeyHelp + 12, "trasformerò l'immagine in SUONI!");
  // 16.
  trap.Statement(at::kThirdKeyWait, [&] { con.WaitForKey(); });
  // 17. The picture again, from the copy on disk.
  trap.Statement(at::kReloadClear, [&] { s.display.ClearScreen(-1); });
  trap.Statement(at::kArraySegment2, [&] { s.memory.SetMemorySegment(PictureArray::kSegment); });
  trap.Statement(at::kReloadCopy,
                 [&] { LoadMemoryImage(s.memory, s.setup.drive_root, copy_file, 0, 1); });
  trap.Statement(at::kDefaultSegment3, [&] { s.memory.SetMemorySegment(); });
  PasteOnClearedScreen(s, at::kPasteClear);
  // 18.
  trap.Statement(at::kFourthKeyWait, [&] { con.WaitForKey(); });
  // 19. The walk.
  PlaybackControls controls;
  PlayPicture(s, g, settings, controls);
  // 20. The repainted screen over the copy.
  trap.SetLabel(7777);
  trap.Statement(at::kFifthKeyWait, [&] { con.WaitForKey(); });
  trap.Statement(at::kFinalCapture, [&] { CaptureScreen(s, g); });
  SaveCopy(s, at::kArraySegment3, copy_file, g);
  PasteOnClearedScreen(s, at::kFinalClear);
  // 21.
  CloseProgram(s);
}

}  // namespace lum
