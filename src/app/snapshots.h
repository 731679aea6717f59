#pragma once
// --snapshot-dir: a PNG of the screen each time the program waits for a key,
// and one at the end. Names sort in the order taken: 0001-key.png, ...,
// 0042-end.png. Each file is written whole; one that cannot be written is a
// failed output of the run (exit 2, the program stops at that wait).
#include <filesystem>
#include <string>

#include "host/frame.h"
#include "host/host.h"
#include "runtime/errors/ending.h"

namespace lum {

class Snapshots {
 public:
  // Creates the folder and makes sure a file can be made in it; throws
  // OutputError naming it when not.
  Snapshots(const std::filesystem::path& dir, const FrameSource& screen);
  void Take(const std::string& what);  // "key" or "end"
  // At every key wait of the host, and last before the start-up screen
  // comes back.
  void Attach(Host& host, ProgramEnding& ending);

 private:
  std::filesystem::path dir_;
  const FrameSource& screen_;
  RunFailure* failure_ = nullptr;
  int taken_ = 0;
};

}  // namespace lum
