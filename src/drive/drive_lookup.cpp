#include "drive/drive_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "drive/drive_open.h"
#include "drive/file_names.h"
#include "drive/os_errors.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY;

int FlagsFor(DriveAccess access) {
  switch (access) {
    case DriveAccess::kLook:
      return O_PATH;
    case DriveAccess::kRead:
      return O_RDONLY | O_NONBLOCK;
    case DriveAccess::kWrite:
      return O_WRONLY | O_NONBLOCK;
  }
  return O_PATH;
}

// The names of `folder` that are `wanted` (UTF-8, upper case) in any case:
// an entry of exactly that name first, then the others by name. The errno
// of a folder that cannot be read, else 0.
int Candidates(int folder, const std::string& wanted, std::vector<std::string>& names) {
  const int list_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = list_fd >= 0 ? ::fdopendir(list_fd) : nullptr;
  if (dir == nullptr) {
    const int err = errno;
    if (list_fd >= 0) ::close(list_fd);
    return err;
  }
  errno = 0;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): this thread alone reads the stream it opened
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && UpperCaseAToZ(name) == wanted) names.push_back(name);
  }
  const int err = errno;
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return (a == wanted) != (b == wanted) ? a == wanted : a < b;
  });
  return err;
}

struct Found {
  std::string name;
  DriveEntry entry;
};

// The first of the names that does not lead outside the root, opened.
std::optional<Found> FindEntry(DriveRoot& drive, const FolderChain& chain,
                               const std::string& wanted, int flags, bool at_root) {
  std::vector<std::string> names;
  if (const int err = Candidates(chain.back(), wanted, names)) {
    // The root is the drive's current directory: not readable, no drive.
    if (at_root) RaiseError(ErrorNumber::kDeviceUnavailable);
    RaiseOsError(err, FileStep::kFolder);
  }
  for (const std::string& name : names) {
    DriveEntry entry = drive.Open(chain, name, flags);
    if (!entry.outside) return Found{name, std::move(entry)};
  }
  return std::nullopt;
}

bool IsFolder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DriveFile FindOnDrive(const fs::path& root, const Bytes& full_path, DriveAccess access) {
  DriveRoot drive(root);
  const std::vector<Bytes> parts = PathComponents(full_path);
  FolderChain chain = drive.Root();
  DriveFile file;
  file.folder = root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::optional<Found> sub =
        FindEntry(drive, chain, Cp437ToUtf8(parts[i]), kFolderFlags, chain.size() == 1 && i == 0);
    if (!sub) RaiseError(ErrorNumber::kPathNotFound);
    if (sub->entry.error) RaiseOsError(sub->entry.error, FileStep::kFolder);
    chain.push_back(drive.Keep(std::move(sub->entry.fd)));
    file.folder /= sub->name;
  }
  file.name = Cp437ToUtf8(parts.empty() ? Bytes() : parts.back());
  file.folder_fd = UniqueFd(::fcntl(chain.back(), F_DUPFD_CLOEXEC, 0));
  if (!file.folder_fd.valid()) RaiseOsError(errno, FileStep::kFolder);
  std::optional<Found> found =
      FindEntry(drive, chain, file.name, FlagsFor(access), parts.size() <= 1);
  if (found) file.name = found->name;
  file.path = file.folder / file.name;
  if (!found || found->entry.error == ENOENT) return file;  // no file, or a link to none
  const int err = found->entry.error;
  if (err == EISDIR || (!err && IsFolder(found->entry.fd.get())))
    RaiseError(ErrorNumber::kPathAccessError);
  if (err) RaiseOsError(err, access == DriveAccess::kWrite ? FileStep::kCreate : FileStep::kOpen);
  file.fd = std::move(found->entry.fd);
  file.exists = true;
  return file;
}

}  // namespace lum
