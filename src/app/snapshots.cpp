#include "app/snapshots.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "output/atomic_file.h"
#include "output/error_text.h"
#include "output/output_file.h"
#include "runtime/display/frame_png.h"

namespace lum {
namespace {

// The hidden folder of a run: this prefix and the owner's pid.
constexpr const char kStagingPrefix[] = ".luminota-snapshots.";

// Hidden folders whose run is gone (killed before its end) are cleared.
void ClearDeadRuns(const std::filesystem::path& dir) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.rfind(kStagingPrefix, 0) != 0) continue;
    const std::string pid = entry.substr(sizeof kStagingPrefix - 1);
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const auto owner = static_cast<pid_t>(std::atoi(pid.c_str()));
    std::error_code ignored;
    if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
      std::filesystem::remove_all(it->path(), ignored);
    }
  }
}

// How a snapshot took its place, for the way back.
enum class Placing {
  kExchanged,    // the old file waits in the hidden folder under the name
  kLinkedAside,  // the old file waits there as NAME.old (no exchange here)
  kOldNotKept,   // the old file could not be kept: it cannot come back
  kNew,          // nothing stood under the name
};
struct Placed {
  std::string name;
  Placing how;
  dev_t device;  // the snapshot's own, now under the name
  ino_t inode;
  int not_kept = 0;  // kOldNotKept: why
};

std::string Aside(const std::string& name) {
  return name + ".old";
}

// A kernel or a file system that lacks the flag asked for.
bool Unsupported(int error) {
  return error == EINVAL || error == ENOSYS;
}

// Moves the hidden folder's `name` to where nothing stands under it.
int PlaceNew(int staging, int dir, const char* name) {
  const FileCalls& calls = CurrentFileCalls();
  if (calls.renameat2(staging, name, dir, name, kRenameNoReplace) == 0) return 0;
  if (!Unsupported(errno)) return errno;
  return calls.renameat(staging, name, dir, name) == 0 ? 0 : errno;
}

// Puts the hidden folder's `name` in place and notes in `placed` how, so
// that a failure after it can undo it; 0, or the errno of the failure.
int Place(int staging, int dir, const std::string& name, std::vector<Placed>& placed) {
  const FileCalls& calls = CurrentFileCalls();
  const char* n = name.c_str();
  struct stat ours {};
  if (::fstatat(staging, n, &ours, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  Placed p{name, Placing::kNew, ours.st_dev, ours.st_ino};
  // A few tries for a name that another writer makes or removes meanwhile.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (calls.renameat2(staging, n, dir, n, kRenameExchange) == 0) {
      p.how = Placing::kExchanged;
      placed.push_back(p);
      // A folder is not replaced, as a rename over it would not be: it goes back.
      struct stat old {};
      const bool folder =
          ::fstatat(staging, n, &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(old.st_mode);
      return folder ? EISDIR : 0;
    }
    int error = errno;
    if (Unsupported(error)) {
      // Without the exchange the old file is kept under a second name first.
      const std::string aside = Aside(name);
      if (calls.linkat(dir, n, staging, aside.c_str(), 0) == 0) {
        if (calls.renameat(staging, n, dir, n) != 0) {
          error = errno;
          (void)::unlinkat(staging, aside.c_str(), 0);
          return error;
        }
        p.how = Placing::kLinkedAside;
        placed.push_back(p);
        return 0;
      }
      error = errno;
      if (error != ENOENT) {
        // Replaced unkept, as the user asked; a failure after it says so.
        p.how = Placing::kOldNotKept;
        p.not_kept = error;
        if (calls.renameat(staging, n, dir, n) != 0) return errno;
        placed.push_back(p);
        return 0;
      }
    }
    if (error != ENOENT) return error;
    error = PlaceNew(staging, dir, n);
    if (error == 0) {
      placed.push_back(p);
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// Undoes what `placed` did, last first, each only while the snapshot is
// still under its name; `kept` gets the old files that stay in the hidden
// folder. What the folder cannot be brought back to, as "; ...".
std::string Undo(int staging, int dir, const std::filesystem::path& shown,
                 const std::vector<Placed>& placed, std::vector<std::string>& kept) {
  const FileCalls& calls = CurrentFileCalls();
  std::string said;
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    const char* n = it->name.c_str();
    const bool ours = IsStill(dir, n, it->device, it->inode) == 0;
    switch (it->how) {
      case Placing::kExchanged:
        // The old file back, or else over the snapshot: its inode either way.
        if (ours && (calls.renameat2(staging, n, dir, n, kRenameExchange) == 0 ||
                     calls.renameat(staging, n, dir, n) == 0)) {
          break;
        }
        kept.push_back(it->name);
        break;
      case Placing::kLinkedAside:
        if (ours && calls.renameat(staging, Aside(it->name).c_str(), dir, n) == 0) break;
        kept.push_back(Aside(it->name));
        break;
      case Placing::kNew:
        if (!ours || calls.renameat2(dir, n, staging, n, kRenameNoReplace) == 0 ||
            UnlinkIfStill(dir, n, it->device, it->inode) == 0) {
          break;
        }
        said += "; " + (shown / it->name).string() +
                " is this run's and stays: it could not be taken back";
        break;
      case Placing::kOldNotKept:
        said += "; the old " + (shown / it->name).string() +
                " is replaced: it could not be kept (" + ErrorText(it->not_kept) + ")";
        break;
    }
  }
  return said;
}

}  // namespace

Snapshots::Snapshots(const std::filesystem::path& dir, const FrameSource& screen)
    : dir_(dir), screen_(screen) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) throw OutputError(dir_.string() + ": " + ec.message());
  if (!std::filesystem::is_directory(dir_, ec)) {
    throw OutputError(dir_.string() + ": " + ErrorText(ENOTDIR));
  }
  dir_fd_ = UniqueFd(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir_fd_.valid()) throw OutputError(dir_.string() + ": " + ErrorText(errno));
  ClearDeadRuns(dir_);
  // A folder that exists but takes no files is found now, not at the first
  // snapshot.
  staging_name_ = kStagingPrefix + std::to_string(::getpid());
  std::filesystem::remove_all(dir_ / staging_name_, ec);  // a pid's earlier holder
  if (::mkdirat(dir_fd_.get(), staging_name_.c_str(), 0700) != 0) {
    throw OutputError(dir_.string() + ": " + ErrorText(errno));
  }
  staging_fd_ =
      UniqueFd(::openat(dir_fd_.get(), staging_name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!staging_fd_.valid()) {
    const int error = errno;
    Drop();
    throw OutputError(dir_.string() + ": " + ErrorText(error));
  }
}

Snapshots::~Snapshots() {
  Drop();
}

void Snapshots::Take(const std::string& what) {
  if (!staging_fd_.valid()) return;
  if (failure_ && failure_->failed()) return;  // the run is ending: nothing more is kept
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%s.png", static_cast<int>(taken_.size()) + 1,
                what.c_str());
  const std::string shown = (dir_ / name).string();
  Frame frame;
  screen_.CopyFrame(frame);
  try {
    const std::vector<uint8_t> png = EncodeFramePng(frame, shown);
    // A file the user may not write is not replaced behind their back; one
    // that is replaced keeps its permissions.
    struct stat old {};
    const bool replaces = ::fstatat(dir_fd_.get(), name, &old, 0) == 0 && S_ISREG(old.st_mode);
    if (replaces && ::faccessat(dir_fd_.get(), name, W_OK, 0) != 0) {
      if (failure_) failure_->ReportFile(shown, errno);
      return;
    }
    AtomicFile file(staging_fd_.get(), name);
    if (replaces) file.KeepPermissions(old.st_mode);
    WriteResult r = file.status();
    if (r.ok()) r = file.Write(png.data(), png.size());
    if (r.ok()) r = file.Commit();
    if (!r.ok()) {
      if (failure_) failure_->ReportFile(shown, r.error);
      return;
    }
    taken_.emplace_back(name);
  } catch (const std::exception& e) {
    if (failure_) failure_->Report(e.what());
  }
}

void Snapshots::PutInPlace() {
  if (!staging_fd_.valid()) return;
  if (!failure_ || !failure_->failed()) {
    const int staging = staging_fd_.get();
    const int dir = dir_fd_.get();
    std::vector<Placed> placed;
    for (const std::string& name : taken_) {
      const int error = Place(staging, dir, name, placed);
      if (error == 0) continue;
      // All or nothing: what took its place goes back, last first.
      std::vector<std::string> kept;
      std::string line =
          (dir_ / name).string() + ": " + ErrorText(error) + Undo(staging, dir, dir_, placed, kept);
      (void)::fsync(dir);
      if (!kept.empty()) line += Keep(kept);
      if (failure_) failure_->Report(line);
      break;
    }
    (void)::fsync(dir);  // best effort: the files are in place either way
  }
  Drop();
}

// The old files that could not go back stay, in a folder that no later run
// clears, and the line says where.
std::string Snapshots::Keep(const std::vector<std::string>& kept) {
  std::string names;
  for (const std::string& name : kept) names += (names.empty() ? "" : ", ") + name;
  for (const std::string& name : taken_) {
    for (const std::string& ours : {name, Aside(name)}) {
      if (std::find(kept.begin(), kept.end(), ours) == kept.end()) {
        (void)::unlinkat(staging_fd_.get(), ours.c_str(), 0);
      }
    }
  }
  std::string folder = "luminota-kept." + std::to_string(::getpid());
  const FileCalls& calls = CurrentFileCalls();
  const int dir = dir_fd_.get();
  const char* hidden = staging_name_.c_str();
  if (calls.renameat2(dir, hidden, dir, folder.c_str(), kRenameNoReplace) != 0 &&
      (!Unsupported(errno) || calls.renameat(dir, hidden, dir, folder.c_str()) != 0)) {
    folder = staging_name_;
  }
  staging_fd_.Reset();
  staging_name_.clear();  // not dropped
  return "; the old " + names + (kept.size() == 1 ? " is" : " are") + " kept in " +
         (dir_ / folder).string();
}

void Snapshots::Drop() {
  staging_fd_.Reset();
  if (staging_name_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_ / staging_name_, ignored);
  staging_name_.clear();
}

void Snapshots::Attach(Host& host, ProgramEnding& ending) {
  failure_ = &host.failure();
  host.OnKeyWait([this] { Take("key"); });
  ending.RegisterCleanUp(CleanUpStep::kLastLook, [this] {
    Take("end");
    PutInPlace();
  });
}

}  // namespace lum
