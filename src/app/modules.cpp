/*
 * Finds a module beside the running program or in a folder relative to it, and words the reason
 * when one cannot be loaded.
 */
#include "app/modules.h"

#include <dlfcn.h>

#include <string>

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
  // dlerror clears the message it returns, so this must be called once, straight after the failed
  // dlopen.
  const char* said = dlerror();  // NOLINT(concurrency-mt-unsafe): one loader at a time
  std::string why = said != nullptr ? said : "no reason given";
  // The callers already name the file.
  if (why.rfind(file.string() + ": ", 0) == 0) why.erase(0, file.string().size() + 2);
  return why;
}

}  // namespace lum
