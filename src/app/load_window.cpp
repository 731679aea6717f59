#include "app/load_window.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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

// Beside the program (the build folder), then where it is installed, found
// from the program's own folder so that a moved installation still works.
fs::path FindModule() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = program.parent_path();
  for (const fs::path& candidate :
       {folder / LUMINOTA_WINDOW_MODULE,
        folder / LUMINOTA_WINDOW_MODULE_FROM_PROGRAM / LUMINOTA_WINDOW_MODULE}) {
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

}  // namespace

int RunWindowModule(const HostOptions& options, KeyScript script) {
  const fs::path file = FindModule();
  if (file.empty()) return Refuse("the window is not installed (no " LUMINOTA_WINDOW_MODULE ")");
  // Never closed: the window's libraries keep threads and exit handlers.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // The loader's reason, without the file's name it starts with.
    const char* said = dlerror();  // NOLINT(concurrency-mt-unsafe): before any thread starts
    std::string why = said != nullptr ? said : "no reason given";
    if (why.rfind(file.string() + ": ", 0) == 0) why.erase(0, file.string().size() + 2);
    return Refuse("the window module " + file.string() + " cannot be loaded (" + why + ")");
  }
  const auto* built_for = static_cast<const char*>(dlsym(module, LUMINOTA_WINDOW_BUILT_FOR));
  auto* run = reinterpret_cast<LuminotaWindowRun*>(dlsym(module, LUMINOTA_WINDOW_ENTRY));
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
