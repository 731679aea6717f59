#pragma once
// Shared helpers of the tests: temporary folders, files, and runs of the
// luminota program.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lum::test {

// The longest a test waits for the program (or an X tool) to give its own
// sign: a title, a line, a file, an exit. Only a hang comes near it, so a
// machine however loaded never fails a test by being slow.
inline constexpr std::chrono::minutes kPatience{2};

// Polls `done` every 20 ms until it holds (true), or `limit` has passed.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

// Variables added to a started program's environment.
using Environment = std::map<std::string, std::string>;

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
  bool lost_ = false;  // waitpid failed: the exit code reads -1
};

// A built program (argv[0], a path) with stderr, stdout and stdin on a
// terminal of its own (a pseudo-terminal), in `cwd` with `env` added, left
// to run while the test reads what the terminal shows and signals it.
// Killed if still running when it goes.
class OnATerminal {
 public:
  OnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
              const Environment& env = {});
  ~OnATerminal();
  OnATerminal(const OnATerminal&) = delete;
  OnATerminal& operator=(const OnATerminal&) = delete;

  pid_t pid() const { return pid_; }
  // Reads the terminal until `shows` holds of all it has shown, the
  // program has closed it, or `limit` has passed; whether it held.
  bool WaitFor(const std::function<bool(const std::string&)>& shows,
               std::chrono::milliseconds limit = kPatience);
  // Reads the terminal to its end and reaps the program, killed when it
  // still runs after `limit`: its exit code (128 + a signal's number).
  int Wait(std::chrono::milliseconds limit = kPatience);
  // Everything the terminal has shown so far.
  const std::string& shown() const { return shown_; }

 private:
  // Reads what has come, waiting at most `wait_ms`; false at the end.
  bool ReadSome(int wait_ms);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
};

// Runs a built program on a terminal of its own to its end (OnATerminal);
// everything the terminal got, and the exit code in `exit_code`.
std::string RunOnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           int& exit_code);

// The machine time the last progress line on `terminal` shows ("1:02.5
// machine time, ..."), in seconds; none before the first.
std::optional<double> MachineSecondsShown(const std::string& terminal);

}  // namespace lum::test
