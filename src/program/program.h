#pragma once
#include "program/services.h"

namespace lum {

// The program: one straight run from the banner to the stop. Never returns
// normally; it ends through StopProgram or an untrapped error.
[[noreturn]] void RunProgram(Services& s);

// The program's last step: its own line break, then the STOP report.
[[noreturn]] void StopProgram(Services& s);

}  // namespace lum
