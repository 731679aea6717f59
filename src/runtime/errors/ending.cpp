/*
 * Builds the closing reports as CP437 bytes and runs the clean-up actions registered beforehand.
 * The actions wait in one list, each tagged with its step; Finish and Abandon walk it once per
 * step, so the order of steps comes from their calls, and registration order counts only within a
 * step. Finish shows its prompt between the tone and last-look steps.
 */
#include "runtime/errors/ending.h"

#include "runtime/errors/messages.h"

namespace lum {
namespace {
const Bytes kLineBreak = "\r\n";
}

Bytes ErrorReportText(const Bytes& message, uint16_t label, Location location) {
  Bytes out = kLineBreak;
  out += message;
  out += Cp437(" nel ");
  out += Cp437("riga ");
  out += std::to_string(label);
  out += Cp437(" del ");
  out += Cp437("modulo ");
  out += "LUMINOTA";
  out += Cp437(" all'indirizzo ");
  out += FormatLocation(location);
  out += kLineBreak;
  return out;
}

Bytes StartUpReportText(const Bytes& message) {
  return kLineBreak + message + kLineBreak;
}

Bytes LowLevelReportText(const Bytes& code_line, const Bytes& description) {
  return kLineBreak + text::LowLevelFault() + code_line + kLineBreak + description + kLineBreak;
}

void ProgramEnding::RegisterCleanUp(CleanUpStep step, std::function<void()> action) {
  actions_.emplace_back(step, std::move(action));
}

void ProgramEnding::RunCleanUp(CleanUpStep step) {
  for (auto& [s, action] : actions_) {
    if (s == step && action) {
      // Moved out and cleared before the call, so a later pass over this step finds nothing to
      // run, even if the action threw or started that pass itself.
      auto run = std::move(action);
      action = nullptr;  // each clean-up runs once
      run();
    }
  }
}

int ProgramEnding::Finish(Host& host, bool redirected,
                          const std::function<void(uint8_t)>& dos_out) {
  RunCleanUp(CleanUpStep::kFiles);
  RunCleanUp(CleanUpStep::kTone);
  int exit_code = 0;
  if (!redirected) {
    auto write = [&](const Bytes& b) {
      for (unsigned char c : b) dos_out(c);
    };
    write(kLineBreak);
    write(text::ExitPrompt());
    try {
      host.keyboard().Flush();
      host.KeyWaitBegins();
      host.keyboard().WaitKey();
      host.KeyWaitEnds();
      write(kLineBreak);
    } catch (const HostShutdown& shutdown) {
      // The rest of the prompt is skipped, but control goes on to the last two steps below.
      exit_code = shutdown.exit_code;
    }
  }
  RunCleanUp(CleanUpStep::kLastLook);
  RunCleanUp(CleanUpStep::kDisplay);
  return exit_code;
}

void ProgramEnding::Abandon() {
  RunCleanUp(CleanUpStep::kFiles);
  RunCleanUp(CleanUpStep::kTone);
  RunCleanUp(CleanUpStep::kLastLook);
  RunCleanUp(CleanUpStep::kDisplay);
}

}  // namespace lum
