#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal closed) end a run as closing the
// window does: the program stops at its next wait, the outputs are finished
// and the exit code is 0. The handler only sets a flag; the hosts look at it
// in their waits (headless) and in the event loop (window). SIGPIPE is
// ignored, so a pipe whose reader went away is a failed write of that
// output, not a silent death. A pipe whose reader stalls (or never comes)
// is written without blocking, so that a stop still ends the run.
namespace lum {

// Installs the handlers; call once, before any thread starts.
void CatchStopSignals();
// The last stop signal that came since CatchStopSignals, or 0.
int StopSignalNumber();
inline bool StopSignalled() {
  return StopSignalNumber() != 0;
}
// A descriptor that becomes readable, and stays so, at the first stop
// signal: a writer blocked on a pipe waits on it too. -1 before
// CatchStopSignals.
int StopSignalFd();
// Waits until `fd` takes more bytes (or has failed), at most `timeout_ms`
// (-1: no limit): 0 then, ECANCELED once a stop signal has come (the run
// ends without these bytes), or the errno of a failed wait.
int WaitForRoomOrStop(int fd, int timeout_ms);

}  // namespace lum
