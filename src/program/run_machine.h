#pragma once
// Runs the program on a machine to its end: the report, the ending and the
// exit code.
#include <functional>

#include "program/services.h"

namespace lum {

// The exit code of a run that ended through an untrapped error's report
// (or a damaged internal storage's), after its exit prompt.
inline constexpr int kErrorReportExit = 4;

// Runs RunProgram (or `program` when given, for tests) and the ending, then
// finishes the console's files. Returns the exit code: 0 for the program's
// own ends (the stop, an interrupted entry), kErrorReportExit for an error's
// report, 255 for a low-level fault, the host's code for a shutdown from
// outside, and 2, after one line on stderr, when an output failed or memory
// ran out (the outputs are then left as they were).
int RunMachine(Services& s, const std::function<void(Services&)>& program = {});

}  // namespace lum
