#include "picture/block.h"
#include "program/locations.h"
#include "program/program.h"
#include "program/texts.h"
#include "program/walk.h"

namespace lum {

void CloseProgram(Services& s) {
  ErrorTrap& trap = s.trap;
  trap.SetLabel(8888);
  trap.Statement(at::kCloseKeyWait1, [&] { s.console.WaitForKey(); });
  trap.Statement(at::kCloseSegment, [&] { s.memory.SetMemorySegment(); });
  // Twice with exclusive-or: the screen blinks and ends as it was.
  trap.Statement(at::kClosePaste1, [&] {
    s.display.SetStartPoint(0, 0);
    PasteBlock(s.display, s.picture_array, 0, 4);
  });
  trap.Statement(at::kClosePaste2, [&] {
    s.display.SetStartPoint(0, 0);
    PasteBlock(s.display, s.picture_array, 0, 4);
  });
  trap.Statement(at::kCloseCredit, [&] { s.console.PrintQuotedLine(CreditLine()); });
  trap.Statement(at::kCloseKeyWait2, [&] { s.console.WaitForKey(); });
  trap.Statement(at::kStop, [&] { StopProgram(s); });
  throw ProgramStop{};  // not reached: the stop cannot be trapped
}

}  // namespace lum
