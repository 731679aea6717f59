#pragma once
// The program's modules (the window, the recordings): found beside the
// program (the build folder), then where they are installed, from the
// program's own folder so that a moved installation still works.
#include <filesystem>
#include <string>

namespace lum {

// What a module is called in a message, and the names it exports.
struct ModuleNames {
  const char* file_name;  // "luminota-window.so"
  const char* what;       // "the window": "the window module ... cannot be loaded"
  const char* missing;    // "the window is not installed"
  const char* built_for;  // the exported version string
  const char* entry;      // the exported entry point
};

// The entry point of the module, loaded once and never closed (its
// libraries keep threads and exit handlers); nullptr with `why` set to one
// phrase when it is missing, broken, not ours or of another version.
void* LoadModule(const ModuleNames& names, std::string& why);

// The module's file; empty when there is none.
std::filesystem::path FindModule(const char* file_name, const char* from_program);

// Why the last dlopen of `file` failed, without the file's name.
std::string LoadFailure(const std::filesystem::path& file);

}  // namespace lum
