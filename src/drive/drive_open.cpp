#include "drive/drive_open.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "runtime/errors/raise.h"

namespace lum {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // as the system allows in one path
constexpr int kRaceRetries = 4;
constexpr int kLinkFolderFlags = O_PATH | O_DIRECTORY;

// One plain name of `dir_fd`, not following a link, through openat2 where
// the kernel has it (refusing anything that would resolve above `dir_fd` or
// through a magic link), else openat. A filter of system calls may refuse
// openat2 with EPERM: openat then says whether the open itself is refused.
int OpenOne(int dir_fd, const std::string& name, int flags) {
  flags |= O_NOFOLLOW | O_CLOEXEC;
  const FileCalls& calls = CurrentFileCalls();
  const int fd = calls.openat2(dir_fd, name.c_str(), flags,
                               kResolveBeneath | kResolveNoMagicLinks | kResolveNoSymlinks);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return fd;
  return calls.openat(dir_fd, name.c_str(), flags, 0);
}

enum class Link { kNone, kRead, kUnusable };

// The target of the link `name` of `dir_fd`: kNone when it is no link (any
// more), kUnusable when its target cannot be read whole.
Link ReadLink(int dir_fd, const std::string& name, std::string& target) {
  target.assign(PATH_MAX, '\0');
  const ssize_t got = ::readlinkat(dir_fd, name.c_str(), target.data(), target.size());
  if (got < 0) return errno == EINVAL ? Link::kNone : Link::kUnusable;
  if (static_cast<size_t>(got) >= target.size()) return Link::kUnusable;
  target.resize(static_cast<size_t>(got));
  return Link::kRead;
}

std::vector<std::string> SplitLink(const std::string& target) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= target.size()) {
    const size_t slash = std::min(target.find('/', start), target.size());
    if (slash > start) parts.push_back(target.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

DriveEntry Opened(int fd) {
  DriveEntry entry{UniqueFd(fd)};
  if (!entry.fd.valid()) entry.error = errno;
  return entry;
}

DriveEntry Outside() {
  DriveEntry entry;
  entry.outside = true;
  return entry;
}

bool IsLink(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

DriveRoot::DriveRoot(const fs::path& root) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(root, ec);
  if (ec) RaiseError(ErrorNumber::kDeviceUnavailable);
  root_ = UniqueFd(::open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!root_.valid()) RaiseError(ErrorNumber::kDeviceUnavailable);
  root_paths_.push_back(canonical.string());
  const fs::path given = fs::absolute(root, ec).lexically_normal();
  if (!ec && given != canonical) root_paths_.push_back(given.string());
  for (std::string& path : root_paths_) {
    if (path.size() > 1 && path.back() == '/') path.pop_back();
  }
}

int DriveRoot::Keep(UniqueFd folder) {
  kept_.push_back(std::move(folder));
  return kept_.back().get();
}

DriveEntry DriveRoot::Open(const FolderChain& chain, const std::string& name, int flags) {
  links_followed_ = 0;
  return OpenEntry(chain, name, flags);
}

DriveEntry DriveRoot::OpenEntry(const FolderChain& chain, const std::string& name, int flags) {
  for (int attempt = 0; attempt < kRaceRetries; ++attempt) {
    DriveEntry entry = Opened(OpenOne(chain.back(), name, flags));
    // A link refuses the open, or comes back as itself when only its place
    // was asked for (O_PATH).
    if (entry.fd.valid() && !IsLink(entry.fd.get())) return entry;
    if (entry.fd.valid()) {
      entry.fd.Reset();
      entry.error = ELOOP;
    }
    if (entry.error != ELOOP && entry.error != ENOTDIR) return entry;
    std::string target;
    const Link link = ReadLink(chain.back(), name, target);
    if (link == Link::kRead) return Follow(chain, target, flags);
    if (link == Link::kUnusable) return Outside();
    if (entry.error == ENOTDIR || attempt + 1 == kRaceRetries) return entry;
    // no link after all: it was just replaced; look again
  }
  return DriveEntry{UniqueFd(), ELOOP};
}

// The root-relative rest of an absolute target inside the root.
bool DriveRoot::StripRoot(const std::string& target, std::string& rest) const {
  for (const std::string& root : root_paths_) {
    if (root == "/") {
      rest = target;
      return true;
    }
    if (target.compare(0, root.size(), root) == 0 &&
        (target.size() == root.size() || target[root.size()] == '/')) {
      rest = target.substr(root.size());
      return true;
    }
  }
  return false;
}

DriveEntry DriveRoot::Follow(FolderChain chain, const std::string& target, int flags) {
  if (++links_followed_ > kMaxLinks) return Outside();
  std::string rest = target;
  if (!target.empty() && target.front() == '/') {
    if (!StripRoot(target, rest)) return Outside();
    chain = Root();
  }
  std::vector<std::string> parts = SplitLink(rest);
  if (parts.empty()) parts.push_back(".");
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string& part = parts[i];
    if (part == "..") {
      if (chain.size() == 1) return Outside();
      chain.pop_back();
    }
    if (part == "." || part == "..") {
      if (!last) continue;
      return Opened(OpenOne(chain.back(), ".", flags));
    }
    DriveEntry entry = OpenEntry(chain, part, last ? flags : kLinkFolderFlags);
    if (last || !entry.fd.valid()) return entry;
    chain.push_back(Keep(std::move(entry.fd)));
  }
  return Outside();  // not reached: the last part returns
}

}  // namespace lum
