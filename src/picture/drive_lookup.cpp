/*
 * Turns a normalised path into a host path by walking down from the canonical root, scanning one
 * folder for each component. Every component but the last must name an existing folder. The last
 * may be missing: the result then carries the wanted name in the folder reached, with `exists`
 * false, so that a caller can create it. The canonical root is worked out once and passed to each
 * scan, which uses it to leave out entries that resolve to somewhere else.
 */
#include "picture/drive_lookup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/cp437.h"
#include "picture/file_names.h"
#include "picture/os_errors.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

// Resolves links in `entry`, then compares component by component, not as text, so that a root
// /a/c does not take in /a/cd. The root must already be canonical for the comparison to hold. An
// entry that cannot be resolved counts as outside.
bool Inside(const fs::path& canonical_root, const fs::path& entry) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(entry, ec);
  if (ec) return false;
  auto r = canonical_root.begin();
  auto e = real.begin();
  for (; r != canonical_root.end(); ++r, ++e) {
    if (e == real.end() || *r != *e) return false;
  }
  return true;
}

// The entry of `folder` named `wanted` (UTF-8, upper case) in any case; an
// entry of exactly that name wins over the others, then the first by name.
std::optional<fs::path> FindEntry(const fs::path& canonical_root, const fs::path& folder,
                                  const std::string& wanted) {
  std::error_code ec;
  std::vector<fs::path> matches;
  // An error while opening or advancing ends the loop through `ec`, which is looked at only
  // afterwards; matches found before the error are not used.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const fs::path& entry = it->path();
    if (UpperCaseAToZ(entry.filename().string()) == wanted && Inside(canonical_root, entry)) {
      matches.push_back(entry);
    }
  }
  if (ec) {
    // The root is the drive's current directory: not readable, no drive.
    if (folder == canonical_root) RaiseError(ErrorNumber::kDeviceUnavailable);
    RaiseOsError(ec.value(), FileStep::kFolder);
  }
  if (matches.empty()) return std::nullopt;
  // Directory order is unspecified, so sorting makes the choice between names that differ only in
  // case repeatable.
  std::sort(matches.begin(), matches.end());
  for (const fs::path& m : matches) {
    if (m.filename() == wanted) return m;
  }
  return matches.front();
}

fs::path CanonicalRoot(const fs::path& root) {
  std::error_code ec;
  fs::path canonical = fs::canonical(root, ec);
  if (ec || !fs::is_directory(canonical, ec)) RaiseError(ErrorNumber::kDeviceUnavailable);
  return canonical;
}

}  // namespace

DriveFile FindOnDrive(const fs::path& root, const Bytes& full_path) {
  const fs::path canonical_root = CanonicalRoot(root);
  const std::vector<Bytes> parts = PathComponents(full_path);
  fs::path folder = canonical_root;
  // Written as i + 1 < size because size - 1 would wrap round for an empty list.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::optional<fs::path> sub = FindEntry(canonical_root, folder, Cp437ToUtf8(parts[i]));
    std::error_code ec;
    if (!sub || !fs::is_directory(*sub, ec)) RaiseError(ErrorNumber::kPathNotFound);
    folder = *sub;
  }
  const std::string name = Cp437ToUtf8(parts.empty() ? Bytes() : parts.back());
  DriveFile file{folder, folder / name, false};
  if (const std::optional<fs::path> found = FindEntry(canonical_root, folder, name)) {
    std::error_code ec;
    if (fs::is_directory(*found, ec)) RaiseError(ErrorNumber::kPathAccessError);
    file.path = *found;
    file.exists = true;
  }
  return file;
}

}  // namespace lum
