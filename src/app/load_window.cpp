/*
 * Runs the program in a window by passing the options and the key script to a module loaded at run
 * time. The module is found, opened, searched for its two symbols and checked for its version
 * before it is called; a step that fails prints one line pointing to --headless and gives 2.
 * Otherwise the module's own result is returned.
 */
#include "app/load_window.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/modules.h"
#include "app/window_entry.h"
#include "luminota_version.h"

namespace lum {

#ifdef LUMINOTA_WINDOW_MODULE

namespace {

namespace fs = std::filesystem;

int Refuse(const std::string& why) {
  std::fprintf(stderr, "luminota: %s: run with --headless\n", why.c_str());
  return 2;
}

}  // namespace

int RunWindowModule(const HostOptions& options, KeyScript script) {
  const fs::path file = FindModule(LUMINOTA_WINDOW_MODULE, LUMINOTA_MODULES_FROM_PROGRAM);
  if (file.empty()) return Refuse("the window is not installed (no " LUMINOTA_WINDOW_MODULE ")");
  // Never closed: the window's libraries keep threads and exit handlers.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    return Refuse("the window module " + file.string() + " cannot be loaded (" + LoadFailure(file) +
                  ")");
  }
  const auto* built_for = static_cast<const char*>(dlsym(module, LUMINOTA_WINDOW_BUILT_FOR));
  auto* run = reinterpret_cast<LuminotaWindowRun*>(dlsym(module, LUMINOTA_WINDOW_ENTRY));
  // Tested before the version, since strncmp must not be given a null pointer; it also tells a
  // foreign library from a module of another version.
  if (built_for == nullptr || run == nullptr) {
    return Refuse("the window module " + file.string() + " is not one of luminota");
  }
  if (std::strncmp(built_for, LUMINOTA_VERSION, sizeof LUMINOTA_VERSION) != 0) {
    return Refuse("the window module " + file.string() + " belongs to another version");
  }
  return run(options, script);
}

#else

int RunWindowModule(const HostOptions&, KeyScript) {
  std::fputs("luminota: built without the window: run with --headless\n", stderr);
  return 2;
}

#endif

}  // namespace lum
