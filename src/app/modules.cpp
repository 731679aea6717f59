/*
 * Locates a module from the running program's own path, opens it and returns its entry point once
 * the version string it exports equals this program's. A step that fails leaves a phrase in `why`
 * and returns nullptr.
 */
#include "app/modules.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "luminota_version.h"

namespace lum {

namespace fs = std::filesystem;

fs::path FindModule(const char* file_name, const char* from_program) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = program.parent_path();
  for (const fs::path& candidate : {folder / file_name, folder / from_program / file_name}) {
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

std::string LoadFailure(const fs::path& file) {
  const char* said = dlerror();  // NOLINT(concurrency-mt-unsafe): one loader at a time
  std::string why = said != nullptr ? said : "no reason given";
  // The caller's message already names the file, so a leading "/lib/m.so: " is cut and only the
  // reason after it stays.
  if (why.rfind(file.string() + ": ", 0) == 0) why.erase(0, file.string().size() + 2);
  return why;
}

#ifdef LUMINOTA_MODULES_FROM_PROGRAM
void* LoadModule(const ModuleNames& names, std::string& why) {
  const fs::path file = FindModule(names.file_name, LUMINOTA_MODULES_FROM_PROGRAM);
  const std::string module = std::string(names.what) + " module " + file.string();
  if (file.empty()) {
    why = std::string(names.missing) + " (no " + names.file_name + ")";
    return nullptr;
  }
  // RTLD_NOW resolves functions here, so a missing one fails the load instead of the running
  // program.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = module + " cannot be loaded (" + LoadFailure(file) + ")";
    return nullptr;
  }
  const auto* built_for = static_cast<const char*>(dlsym(handle, names.built_for));
  void* entry = dlsym(handle, names.entry);
  if (built_for == nullptr || entry == nullptr) {
    why = module + " is not one of luminota";
    return nullptr;
  }
  // sizeof counts the closing zero, so a longer string that only begins with this version does not
  // match.
  if (std::strncmp(built_for, LUMINOTA_VERSION, sizeof LUMINOTA_VERSION) != 0) {
    why = module + " belongs to another version";
    return nullptr;
  }
  return entry;
}
#endif

}  // namespace lum
