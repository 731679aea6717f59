/*
 * Runs the program in a window through an entry point taken from a module at run time; when there
 * is none to call, one line on stderr points to --headless and the result is 2.
 */
#include "app/load_window.h"

#include <cstdio>
#include <string>

#include "app/modules.h"
#include "app/window/window_entry.h"

namespace lum {

#ifdef LUMINOTA_WINDOW_MODULE

namespace {

int Refuse(const std::string& why) {
  std::fprintf(stderr, "luminota: %s: run with --headless\n", why.c_str());
  return 2;
}

}  // namespace

int RunWindowModule(const HostOptions& options, KeyScript script) {
  std::string why;
  void* entry = LoadModule({LUMINOTA_WINDOW_MODULE, "the window", "the window is not installed",
                            LUMINOTA_WINDOW_BUILT_FOR, LUMINOTA_WINDOW_ENTRY},
                           why);
  if (entry == nullptr) return Refuse(why);
  auto* run = reinterpret_cast<LuminotaWindowRun*>(entry);
  // The module's result becomes the exit code unchanged.
  return run(options, script);
}

#else

int RunWindowModule(const HostOptions&, KeyScript) {
  std::fputs("luminota: built without the window: run with --headless\n", stderr);
  return 2;
}

#endif

}  // namespace lum
