#pragma once
// The program's modules (the window, the recordings): found beside the
// program (the build folder), then where they are installed, from the
// program's own folder so that a moved installation still works.
#include <filesystem>

namespace lum {

// The module's file; empty when there is none.
std::filesystem::path FindModule(const char* file_name, const char* from_program);

// Why the last dlopen of `file` failed, without the file's name.
std::string LoadFailure(const std::filesystem::path& file);

}  // namespace lum
