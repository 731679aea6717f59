#pragma once
// What tests of written files look at: the names in a folder, a file's
// permission bits, a umask for one test, the permissions every writer of
// files must give, and a file system without nameless temporary files.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "output/file_calls.h"

namespace lum::test {

inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The permission bits with setuid, setgid and sticky; ~0 when there is no
// such entry.
inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~mode_t{0};
}

class Umask {
 public:
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

// The one table of permissions, for each writer of files: a new file gets
// what the umask leaves of 0666; a file written over keeps its old bits
// (or the bits it is told to keep) without setuid, setgid and sticky.
struct NewFileMode {
  mode_t umask;
  mode_t mode;
};
inline constexpr NewFileMode kNewFileModes[] = {
    {077, 0600}, {022, 0644}, {027, 0640}, {002, 0664}, {0, 0666}};
struct KeptFileMode {
  mode_t old_mode;
  mode_t mode;
};
inline constexpr KeptFileMode kKeptFileModes[] = {{0640, 0640},  {0600, 0600},  {04755, 0755},
                                                  {04640, 0640}, {02775, 0775}, {02770, 0770},
                                                  {01777, 0777}, {01666, 0666}, {06700, 0700}};

// An openat for CurrentFileCalls() on a file system without O_TMPFILE, so
// that the writer falls back on hidden names.
inline int OpenWithoutNameless(int dir_fd, const char* name, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return OpenAt(dir_fd, name, flags, mode);
}

}  // namespace lum::test
