#pragma once
// File names as the program's file operations see them: one drive, C:, whose
// current directory is its root, and names normalised to an upper-case full
// path in the 8.3 form, e.g. "luminota.bsv" -> "C:\LUMINOTA.BSV".
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"

namespace lum {

inline constexpr char kDriveLetter = 'C';
inline constexpr size_t kMaxFullPathChars = 129;

// The full path of `name` (CP437): error 52 for an empty name, 68 for a drive
// other than C:, 64 for a name that breaks a rule. `current_directory` is the
// drive's current directory, "\" or "\DIR\SUB".
Bytes NormaliseFileName(std::string_view name, std::string_view current_directory = "\\");

// The components of a normalised full path: "C:\A\B.TON" -> {"A", "B.TON"}.
std::vector<Bytes> PathComponents(const Bytes& full_path);

}  // namespace lum
