#include "app/snapshots.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/error_text.h"
#include "host/output_file.h"
#include "runtime/display/frame_png.h"

namespace lum {
namespace {

// A folder that exists but takes no files is found now, not at the first
// snapshot: a file is made in it and removed again.
void RefuseUnwritable(const std::filesystem::path& dir) {
  std::string probe = (dir / ".luminota-probe.XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) throw OutputError(dir.string() + ": " + ErrorText(errno));
  ::close(fd);
  ::unlink(probe.c_str());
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
  RefuseUnwritable(dir_);
}

void Snapshots::Take(const std::string& what) {
  if (failure_ && failure_->failed()) return;  // the run is ending: nothing more is kept
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%s.png", ++taken_, what.c_str());
  Frame frame;
  screen_.CopyFrame(frame);
  try {
    WriteFramePng(frame, dir_ / name);
  } catch (const std::exception& e) {
    if (failure_) failure_->Report(e.what());
  }
}

void Snapshots::Attach(Host& host, ProgramEnding& ending) {
  failure_ = &host.failure();
  host.OnKeyWait([this] { Take("key"); });
  ending.RegisterCleanUp(CleanUpStep::kLastLook, [this] { Take("end"); });
}

}  // namespace lum
