#pragma once
// The window runs from a module of its own, loaded only when a window opens,
// so that a headless start loads none of the window's libraries. The module
// resolves the machine against the program that loads it; this is the one
// function it offers, and the version it was built for.
#include "app/options.h"
#include "host/key_script.h"

// The names the program looks up in the module.
#define LUMINOTA_WINDOW_ENTRY "luminota_window_run"
#define LUMINOTA_WINDOW_BUILT_FOR "luminota_window_version"

extern "C" {
// RunWindowed of the module; the script is moved from.
using LuminotaWindowRun = int(const lum::HostOptions& options, lum::KeyScript& script);
int luminota_window_run(const lum::HostOptions& options, lum::KeyScript& script);
extern const char luminota_window_version[];
}
