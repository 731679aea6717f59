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

// The picture array's segment, the save, the default segment again: three
// statements at the three locations given.
void SaveCopy(Services& s, const Bytes& copy_file, const PictureGeometry& g,
              uint16_t at_array_segment, uint16_t at_save, uint16_t at_default_segment) {
  s.trap.Statement(at_array_segment, [&] { s.memory.SetMemorySegment(PictureArray::kSegment); });
  s.trap.Statement(at_save, [&] {
    SaveMemoryImage(s.memory, s.setup.drive_root, copy_file, 0, ToWord(g.PictureBytes));
  });
  s.trap.Statement(at_default_segment, [&] { s.memory.SetMemorySegment(); });
}

void PasteOnClearedScreen(Services& s, uint16_t at_clear, uint16_t at_paste) {
  s.trap.Statement(at_clear, [&] { s.display.ClearScreen(-1); });
  s.trap.Statement(at_paste, [&] {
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
  // The picture array first of all; the screen is still the start-up one.
  trap.Statement(at::kCreateArray, [&] { s.picture_array.Create(); });
  trap.Statement(at::kFirstClear, [&] { s.display.ClearScreen(-1); });
  // The banner.
  Empty(s, at::kBannerSpace);
  trap.Statement(at::kBanner, [&] { con.PrintQuotedLine(TitleBanner()); });
  Empty(s, at::kBannerGap1);
  Empty(s, at::kBannerGap2);
  Empty(s, at::kBannerGap3);
  // The screen mode and the geometry.
  Single mode = 0;
  trap.Statement(at::kAskMode, [&] { mode = AskScreenMode(s); });
  PictureGeometry g;
  trap.Statement(at::kGeometry, [&] { g = ComputeGeometry(mode); });
  // The picture's name.
  Bytes picture_file = "luminota.bsv";
  trap.Statement(at::kFileMessage, [&] {
    con.PrintLine(Cp437("File Grafico-BasicSave da 'musicare': luminota.bsv"));
  });
  trap.Statement(at::kUpperCaseName, [&] { picture_file = UpperCaseAToZ(picture_file); });
  // What happens next.
  Empty(s, at::kCopyNoticeSpace);
  Quoted(s, at::kCopyNoticeKey, "ANCHE DOPO la SCHERMATA, premi un tasto per continuare...");
  Quoted(s, at::kCopyNoticeSave, "salverò lo stesso file con estensione .TON");
  Quoted(s, at::kCopyNoticeSwap, "ma, solo alla fine, scambierò i COLORI pari/dispari.");
  // The copy's name.
  Bytes copy_file;
  trap.Statement(at::kCopyName, [&] { copy_file = CopyFileName(picture_file); });
  // The first key: the user has read the notice.
  trap.Statement(at::kFirstKeyWait, [&] { con.WaitForKey(); });
  // The mode, rounded ties to even; setting it clears the screen.
  trap.Statement(at::kSetMode, [&] { s.display.SetScreenMode(ToInteger(g.ScreenMode)); });
  // The picture is a memory image of display memory: it shows as it loads.
  trap.Statement(at::kLoadPicture,
                 [&] { LoadMemoryImage(s.memory, s.setup.drive_root, picture_file); });
  // The first capture.
  trap.Statement(at::kDefaultSegment1, [&] { s.memory.SetMemorySegment(); });
  trap.Statement(at::kFirstCapture, [&] { CaptureScreen(s, g); });
  // The second key: the user has seen the picture.
  trap.Statement(at::kSecondKeyWait, [&] { con.WaitForKey(); });
  // The second capture is the one saved.
  trap.Statement(at::kSecondCapture, [&] { CaptureScreen(s, g); });
  SaveCopy(s, copy_file, g, at::kArraySegment1, at::kSaveCopy, at::kDefaultSegment2);
  // The settings heading on the cleared graphics screen.
  trap.Statement(at::kSettingsClear, [&] { s.display.ClearScreen(-1); });
  Empty(s, at::kSettingsSpace1);
  Quoted(s, at::kSavedNotice, "Ho salvato lo schermo precedente...");
  trap.Statement(at::kSettingsCredit, [&] { con.PrintQuotedLine(CreditLine()); });
  Empty(s, at::kSettingsSpace2);
  Quoted(s, at::kSettingsHeading, "      IMPOSTAZIONE DEI SUONI:      ");
  Empty(s, at::kSettingsSpace3);
  // The seven questions.
  SoundSettings settings = AskSoundSettings(s, g);
  // The key help.
  Empty(s, at::kKeyHelpSpace);
  Quoted(s, at::kKeyHelpDigits, "TASTI 0-9 per modificare il DO centrale (default = 5);");
  Quoted(s, at::kKeyHelpLength, "con i TASTI + - aumenta o diminuisce la DURATA delle NOTE");
  Quoted(s, at::kKeyHelpStar, "* la riporta al valore iniziale...");
  Quoted(s, at::kKeyHelpSlash, "ma / pone termine al programma.");
  Quoted(s, at::kKeyHelpPress, "Premi qualche tasto...");
  Quoted(s, at::kKeyHelpPromise, "trasformerò l'immagine in SUONI!");
  // The third key: the user has read the key help.
  trap.Statement(at::kThirdKeyWait, [&] { con.WaitForKey(); });
  // The picture again, from the copy on disk.
  trap.Statement(at::kReloadClear, [&] { s.display.ClearScreen(-1); });
  trap.Statement(at::kArraySegment2, [&] { s.memory.SetMemorySegment(PictureArray::kSegment); });
  trap.Statement(at::kReloadCopy,
                 [&] { LoadMemoryImage(s.memory, s.setup.drive_root, copy_file, 0, 1); });
  trap.Statement(at::kDefaultSegment3, [&] { s.memory.SetMemorySegment(); });
  PasteOnClearedScreen(s, at::kPasteClear, at::kPasteCopy);
  // The fourth key starts the walk.
  trap.Statement(at::kFourthKeyWait, [&] { con.WaitForKey(); });
  // The walk.
  PlaybackControls controls;
  PlayPicture(s, g, settings, controls);
  // The repainted screen over the copy, once a key says the walk was heard.
  trap.SetLabel(7777);
  trap.Statement(at::kFifthKeyWait, [&] { con.WaitForKey(); });
  trap.Statement(at::kFinalCapture, [&] { CaptureScreen(s, g); });
  SaveCopy(s, copy_file, g, at::kArraySegment3, at::kFinalSave, at::kDefaultSegment4);
  PasteOnClearedScreen(s, at::kFinalClear, at::kFinalPaste);
  // The closing screen and the program's end.
  CloseProgram(s);
}

}  // namespace lum
