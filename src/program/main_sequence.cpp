#include "program/program.h"
#include "program/texts.h"

namespace lum {

void StopProgram(Services& s) {
  s.trap.SetLabel(8888);
  s.console.DosWrite(Bytes("\r\n"));
  throw ProgramStop{};
}

void RunProgram(Services& s) {
  auto& trap = s.trap;
  auto& con = s.console;
  // 1. The screen is still the text screen the program was started on.
  trap.Statement(0x0010, [&] { s.display.ClearScreen(-1); });
  // 2. The banner.
  trap.Statement(0x0020, [&] { con.PrintLine(""); });
  trap.Statement(0x0024, [&] { con.PrintQuotedLine(TitleBanner()); });
  trap.Statement(0x0028, [&] { con.PrintLine(""); });
  trap.Statement(0x002C, [&] { con.PrintLine(""); });
  trap.Statement(0x0030, [&] { con.PrintLine(""); });
  trap.Statement(0x0040, [&] { con.WaitForKey(); });
  StopProgram(s);
}

}  // namespace lum
