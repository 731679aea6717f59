#include "app/snapshots.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
    for (const std::string& name : taken_) {
      if (::renameat(staging_fd_.get(), name.c_str(), dir_fd_.get(), name.c_str()) != 0) {
        if (failure_) failure_->ReportFile((dir_ / name).string(), errno);
        break;
      }
    }
    (void)::fsync(dir_fd_.get());  // best effort: the files are in place either way
  }
  Drop();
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
