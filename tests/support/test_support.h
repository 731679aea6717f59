#pragma once
// Shared helpers of the tests: temporary folders, files, and runs of the
// luminota program.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lum::test {

// A fresh empty folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A named pipe and a thread that reads it until its writers are gone (or
// the object goes): an output that is a pipe, not a file.
class PipeReader {
 public:
  explicit PipeReader(const std::filesystem::path& path);
  ~PipeReader();
  // Waits for the writers' end; what came through.
  std::string Text();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

struct RunResult {
  int exit_code = -1;
  std::string stdout_text;
  std::string stderr_text;
};

// Runs the built luminota binary with these arguments in `cwd`, stdin empty.
RunResult RunLuminota(const std::vector<std::string>& args, const std::filesystem::path& cwd);
// Runs any built program the same way.
RunResult RunBinary(const std::string& binary, const std::vector<std::string>& args,
                    const std::filesystem::path& cwd);

// A built program started as RunBinary does, left to run while the test
// looks at it or signals it. Killed if still running when it goes.
class Started {
 public:
  Started(const std::string& binary, const std::vector<std::string>& args,
          const std::filesystem::path& cwd);
  ~Started();
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // Waits for its end; with `give_up_after_s`, a run still going then is
  // killed (a hang, which the exit code and stderr say).
  RunResult Wait(double give_up_after_s = 0);

 private:
  std::unique_ptr<TempDir> capture_;
  pid_t pid_ = -1;
  int status_ = 0;
};

// Runs a built program with stderr, stdout and stdin on a terminal of its
// own (a pseudo-terminal), in `cwd`; everything the terminal got, and the
// exit code in `exit_code`.
std::string RunOnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           int& exit_code);

}  // namespace lum::test
