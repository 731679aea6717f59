#pragma once
// --snapshot-dir: a PNG of the screen each time the program waits for a key,
// and one at the end. Names sort in the order taken: 0001-key.png, ...,
// 0042-end.png. Like every other output they stand back until the run ends:
// each is written whole into a hidden folder of the run's own inside the
// folder, and only the last look puts them all in place, each exchanged with
// the old file of its name, so that a failure part-way can give every old
// file back. A run that fails (exit 2, the program stops at that wait)
// leaves the folder as it was.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run/machine_run.h"
#include "host/frame.h"
#include "host/host.h"
#include "output/file_calls.h"
#include "runtime/errors/ending.h"

namespace lum {

class Snapshots : public RunPart {
 public:
  // Creates the folder and the run's hidden one in it; throws OutputError
  // naming the folder when either cannot be made.
  Snapshots(const std::filesystem::path& dir, const FrameSource& screen);
  ~Snapshots() override;  // what was not put in place is dropped
  Snapshots(const Snapshots&) = delete;
  Snapshots& operator=(const Snapshots&) = delete;

  void Take(const std::string& what);  // "key" or "end"
  // Puts what was taken in place of the folder's files of the same names,
  // all or none, unless the run has failed; then, or either way, the hidden
  // folder goes.
  void PutInPlace();
  // At every key wait of the host, and last before the start-up screen
  // comes back, which puts them in place.
  void Attach(Host& host, ProgramEnding& ending);

 private:
  // Leaves the old files named that could not go back, and says where.
  std::string Keep(const std::vector<std::string>& kept);
  void Drop();

  std::filesystem::path dir_;
  const FrameSource& screen_;
  RunFailure* failure_ = nullptr;
  UniqueFd dir_fd_;
  std::string staging_name_;
  UniqueFd staging_fd_;
  std::vector<std::string> taken_;
};

}  // namespace lum
