#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closed) end a run as closing the
// window does: the program stops at its next wait, the outputs are finished
// and the exit code is 0. The handler only sets a flag; the hosts look at it
// in their waits (headless) and in the event loop (window). SIGPIPE is
// ignored, so a pipe whose reader went away is a failed write of that
// output, not a silent death.
namespace lum {

// Installs the handlers; call once, before any thread starts.
void CatchStopSignals();
// The last stop signal that came since CatchStopSignals, or 0.
int StopSignalNumber();
inline bool StopSignalled() {
  return StopSignalNumber() != 0;
}

}  // namespace lum
