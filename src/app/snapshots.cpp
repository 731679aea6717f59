#include "app/snapshots.h"

#include <cstdio>
#include <stdexcept>

#include "runtime/display/frame_png.h"

namespace lum {

Snapshots::Snapshots(const std::filesystem::path& dir, const FrameSource& screen)
    : dir_(dir), screen_(screen) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (!std::filesystem::is_directory(dir_, ec)) {
    throw std::runtime_error("cannot make the snapshot folder " + dir_.string());
  }
}

void Snapshots::Take(const std::string& what) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%s.png", ++taken_, what.c_str());
  Frame frame;
  screen_.CopyFrame(frame);
  try {
    WriteFramePng(frame, dir_ / name);
  } catch (const std::exception& e) {
    // A lost snapshot does not stop the program.
    std::fprintf(stderr, "luminota: snapshot %s: %s\n", name, e.what());
  }
}

void Snapshots::Attach(Host& host, ProgramEnding& ending) {
  host.OnKeyWait([this] { Take("key"); });
  ending.RegisterCleanUp(CleanUpStep::kLastLook, [this] { Take("end"); });
}

}  // namespace lum
