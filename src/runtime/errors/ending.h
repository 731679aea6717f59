#pragma once
// How the program ends: the report, the registered clean-up, the exit prompt
// and the exit code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/host.h"
#include "runtime/errors/trap.h"

namespace lum {

// The bytes of an ErrorReport: line break, text, " nel riga N del modulo
// LUMINOTA all'indirizzo XXXX:XXXX", line break.
Bytes ErrorReportText(const Bytes& message, uint16_t label, Location location);
// Start-up failures: line break, text, line break.
Bytes StartUpReportText(const Bytes& message);
// Low-level faults: "errore durante l'esecuzione ", code line, description line.
Bytes LowLevelReportText(const Bytes& code_line, const Bytes& description);

// In the order the ending runs them; kLastLook is the host's last look at
// the screen (the end snapshot) before the start-up display comes back.
enum class CleanUpStep { kFiles, kTone, kLastLook, kDisplay };

class ProgramEnding {
 public:
  // Registered at start by the services that change the machine.
  void RegisterCleanUp(CleanUpStep step, std::function<void()> action);
  void RunCleanUp(CleanUpStep step);

  // The ending after a report (or an interruption), steps 1 to 6: files
  // closed, tone clean-up, the exit prompt unless output is redirected,
  // display clean-up. `dos_out` is the console's DOS character output,
  // `redirected` whether it goes to a file.
  // Returns the exit code (0). A HostShutdown during the prompt still runs
  // the display clean-up and returns its exit code.
  int Finish(Host& host, bool redirected, const std::function<void(uint8_t)>& dos_out);

  // A run cut short from outside: clean-up without the prompt.
  void Abandon();

 private:
  std::vector<std::pair<CleanUpStep, std::function<void()>>> actions_;
};

}  // namespace lum
