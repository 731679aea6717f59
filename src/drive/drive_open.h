#pragma once
// Opening entries of the drive without ever leaving it. Every open is of one
// plain name relative to a folder already opened beneath the root, and does
// not follow a symbolic link; a link is read and followed here, one name at
// a time, so a link that stays inside the root works as any name does and
// one that leads outside it (or a chain of more than 40) is not followed.
// What was opened is what is used: no path is looked at and opened again.
#include <sys/types.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "drive/file_io.h"

namespace lum {

// The folders from the root down to where a name is opened: a link's ".."
// goes back one, never above the root.
using FolderChain = std::vector<int>;

struct DriveEntry {
  UniqueFd fd;           // the entry, opened; invalid on failure
  int error = 0;         // the errno of a failure to open it
  bool outside = false;  // it leads outside the root: it is not there
};

class DriveRoot {
 public:
  // Error 68 when `root` is not a folder that can be opened.
  explicit DriveRoot(const std::filesystem::path& root);

  // The chain of the root alone.
  FolderChain Root() const { return {root_.get()}; }

  // `name` (one component) of the last folder of `chain`, opened with
  // `flags` (open(2)'s; O_NOFOLLOW and O_CLOEXEC are added).
  DriveEntry Open(const FolderChain& chain, const std::string& name, int flags);

  // Keeps `folder` open as long as this root, for a chain; its descriptor.
  int Keep(UniqueFd folder);

 private:
  DriveEntry OpenEntry(const FolderChain& chain, const std::string& name, int flags);
  DriveEntry Follow(FolderChain chain, const std::string& target, int flags);
  bool StripRoot(const std::string& target, std::string& rest) const;

  UniqueFd root_;
  std::vector<std::string> root_paths_;  // the root as absolute paths, canonical first
  std::deque<UniqueFd> kept_;
  int links_followed_ = 0;
};

}  // namespace lum
