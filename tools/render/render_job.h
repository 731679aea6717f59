#pragma once
// One picture rendered: converted with the converter's library into the
// input picture of a drive folder of its own, then played by a luminota
// child process (headless, quiet) that writes every output. A child
// process is a machine wholly apart, so a result is the very file a
// single run of the same picture writes.
#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "render/render_options.h"

namespace lum::render {

struct JobResult {
  bool ok = false;
  bool stopped = false;  // a stop signal came while it ran, or before it began
  std::string message;   // why it failed, one line
  double sound_s = 0;    // machine time of the walk, from the sound file's header
  double wall_s = 0;
};

struct Job {
  std::filesystem::path picture;
  std::string name;              // the files' stem: NAME.flac, NAME.png, ...
  std::filesystem::path folder;  // out/ and the picture's file name, made unique
};

// The luminota children running, so that a stop signal reaches each of
// them (a terminal's Ctrl+C reaches them of itself).
class Children {
 public:
  void Add(pid_t pid);
  void Remove(pid_t pid);
  void Signal(int signal_number);

 private:
  std::mutex lock_;
  std::set<pid_t> running_;
};

// Renders one picture; never throws. A picture whose walk a stop signal
// cut short, or which had not begun, is `stopped`.
JobResult RenderPicture(const Job& job, const RenderOptions& options,
                        const std::filesystem::path& luminota, const std::string& keys,
                        Children& children);

// Why a luminota child failed, from its exit code (4: it ended through a
// run-time error report) and the last line it wrote.
std::string EndOf(int code, const std::string& last);

// The luminota binary beside this program.
std::filesystem::path LuminotaBeside(const char* argv0);

// Folders for the pictures' results: one a picture, its file name escaped
// (see result_names.h) and numbered where two pictures share one.
std::vector<Job> PlanJobs(const std::vector<std::filesystem::path>& pictures,
                          const std::filesystem::path& out_dir);

}  // namespace lum::render
