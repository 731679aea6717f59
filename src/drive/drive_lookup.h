#pragma once
// The drive C: on the host: its root is a host folder, and a normalised name
// is found there component by component, ignoring case, because the host
// tells "luminota.bsv" from "LUMINOTA.BSV" and the program does not. Nothing
// outside the root is reachable: ".." above it is refused while normalising,
// an entry that leads outside it (a symbolic link) is not seen, and every
// folder and file is opened beneath the root's descriptor (drive_open.h), so
// what was found is what is used.
#include <filesystem>
#include <string>

#include "base/cp437.h"
#include "drive/file_io.h"

namespace lum {

// How the file found is opened.
enum class DriveAccess {
  kLook,   // only to know what it is
  kRead,   // to load it
  kWrite,  // to save over it (a read-only file refuses)
};

struct DriveFile {
  std::filesystem::path folder;  // the host folder of the last component (to name it)
  std::filesystem::path path;    // the entry found, or the normalised name in `folder`
  bool exists = false;
  UniqueFd folder_fd;  // that folder, opened beneath the root
  std::string name;    // the entry's name in it: found, or the normalised name
  UniqueFd fd;         // the file, opened as asked, when it exists
};

// `full_path` as NormaliseFileName gives it. Error 68 when the root is not a
// readable folder, 76 for a folder of the path that does not exist, 75 when
// the name is a folder or a folder cannot be read; a file that exists but
// cannot be opened as asked raises the error of its opening (53, 75, ... for
// a load, 67, 75, ... for a save). A symbolic link whose target is missing
// is no file: a save replaces the link itself.
DriveFile FindOnDrive(const std::filesystem::path& root, const Bytes& full_path,
                      DriveAccess access = DriveAccess::kLook);

}  // namespace lum
