#include "program/geometry.h"
#include "program/locations.h"
#include "program/program.h"
#include "program/texts.h"

namespace lum {
namespace {

void Quoted(Services& s, uint16_t at, const char* utf8) {
  s.trap.Statement(at, [&] { s.console.PrintQuotedLine(Cp437(utf8)); });
}

void Empty(Services& s, uint16_t at) {
  s.trap.Statement(at, [&] { s.console.PrintLine(""); });
}

Bytes UpperCaseAToZ(Bytes text) {
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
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
  StopProgram(s);
}

}  // namespace lum
