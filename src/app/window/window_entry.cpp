/*
 * Gives the window module its unmangled C entry points and passes the run straight to RunWindowed.
 */
#include "app/window/window_entry.h"

#include "app/window/window_run.h"
#include "luminota_version.h"

extern "C" {

const char luminota_window_version[] = LUMINOTA_VERSION;

int luminota_window_run(const lum::HostOptions& options, lum::KeyScript& script) {
  return lum::RunWindowed(options, std::move(script));
}
}
