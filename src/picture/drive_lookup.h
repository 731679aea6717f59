#pragma once
// The drive C: on the host: its root is a host folder, and a normalised name
// is found there component by component, ignoring case, because the host
// tells "luminota.bsv" from "LUMINOTA.BSV" and the program does not. Nothing
// outside the root is reachable: ".." above it is refused while normalising,
// and an entry that leads outside it (a symbolic link) is not seen.
#include <filesystem>

#include "host/cp437.h"

namespace lum {

struct DriveFile {
  std::filesystem::path folder;  // the host folder of the last component
  std::filesystem::path path;    // the entry found, or the normalised name in `folder`
  bool exists = false;
};

// `full_path` as NormaliseFileName gives it. Error 68 when the root is not a
// readable folder, 76 for a folder of the path that does not exist, 75 when
// the name is a folder or a folder cannot be read.
DriveFile FindOnDrive(const std::filesystem::path& root, const Bytes& full_path);

}  // namespace lum
