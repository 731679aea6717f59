#pragma once
// The X server going away under a running window (killed, the session
// closed). Xlib then calls its I/O error handler and, if that returns, ends
// the process with its own message and exit code 1, outputs unfinished.
// Our handler runs the action given here instead, which must not return:
// it ends the program, finishes the outputs and exits with 2.
#include <functional>

namespace lum {

// Installs the handler when the window is on an X display.
void WhenTheDisplayIsLost(std::function<void()> action);

}  // namespace lum
