/*
 * Starts programs as child processes and collects what they print, with small helpers for files,
 * folders and polling beside that. Started sends a child's output to files in a TempDir, and its
 * Wait reaps the child and reads them back; RunBinary does both in one step. OnATerminal gives the
 * child a pseudo-terminal instead, which WaitFor and Wait must keep reading while it runs. In both
 * classes a pid_ above zero means a child still to be reaped, and the destructors go by that.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace lum::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The process id separates test processes running side by side and the counter separates folders
  // within one. create_directories accepts a folder that already exists, so uniqueness rests on
  // the name.
  path_ = std::filesystem::temp_directory_path() /
          ("luminota-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd() % 100000));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Removal needs the owner's rights on the folder, so they are added back in case a test took
  // them away. Errors go to ec because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// The thread alone writes text, and Text() reads it after the join, so it needs no lock; stop is
// touched while both threads run and is therefore atomic.
struct PipeReader::Parts {
  int fd = -1;
  std::atomic<bool> stop{false};
  std::string text;
  std::thread thread;
};

PipeReader::PipeReader(const std::filesystem::path& path) : parts_(std::make_unique<Parts>()) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path.string());
  // Open without waiting for a writer; read once one has come and until the
  // last one has gone.
  parts_->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (parts_->fd < 0) throw std::runtime_error("cannot open " + path.string());
  // The thread keeps a plain pointer to Parts, so it must be joined before parts_ is destroyed.
  parts_->thread = std::thread([p = parts_.get()] {
    // A read gives 0 both before the first writer comes and after the last has gone; this flag
    // tells the two apart. Bytes set it, not the mere opening of the pipe.
    bool had_writer = false;
    char block[4096];
    while (!p->stop) {
      // The 20 ms limit lets the loop notice stop while the pipe is idle. A read that then fails
      // for want of data just goes round again.
      pollfd poller{p->fd, POLLIN, 0};
      ::poll(&poller, 1, 20);
      const ssize_t n = ::read(p->fd, block, sizeof block);
      if (n > 0) {
        had_writer = true;
        p->text.append(block, static_cast<size_t>(n));
      } else if (n == 0 && had_writer) {
        return;
      } else if (n == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  });
}

PipeReader::~PipeReader() {
  parts_->stop = true;
  if (parts_->thread.joinable()) parts_->thread.join();
  ::close(parts_->fd);
}

std::string PipeReader::Text() {
  // A second call finds the thread already joined and returns the same text.
  if (parts_->thread.joinable()) parts_->thread.join();
  return parts_->text;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

RunResult RunLuminota(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
  return RunBinary(LUMINOTA_BINARY, args, cwd);
}

RunResult RunBinary(const std::string& binary_path, const std::vector<std::string>& args,
                    const std::filesystem::path& cwd) {
  // The temporary lives until Wait returns, so its capture folder is still there when the output
  // is read.
  return Started(binary_path, args, cwd).Wait();
}

Started::Started(const std::string& binary_path, const std::vector<std::string>& args,
                 const std::filesystem::path& cwd)
    : capture_(std::make_unique<TempDir>()) {
  const auto out_path = *capture_ / "stdout";
  const auto err_path = *capture_ / "stderr";
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // Each failing step leaves with its own code, 120 to 124, so the exit code tells which one it
  // was. _exit skips the exit handlers and stdio buffers inherited from the parent. As chdir comes
  // first, a relative program path is resolved from cwd.
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(120);
    if (!freopen("/dev/null", "rb", stdin)) _exit(121);
    if (!freopen(out_path.c_str(), "wb", stdout)) _exit(122);
    if (!freopen(err_path.c_str(), "wb", stderr)) _exit(123);
    std::vector<char*> argv;
    std::string binary = binary_path;
    argv.push_back(binary.data());
    // execv wants writable strings, and argv points into these copies, so they must stay unchanged
    // until the call.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(124);
  }
}

Started::~Started() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Reaps the child once it has ended and keeps its status in status_, where a later Wait finds it.
bool Started::Running() {
  if (pid_ <= 0) return false;
  const pid_t got = waitpid(pid_, &status_, WNOHANG);
  if (got == 0) return true;
  if (got < 0) {
    if (errno == EINTR) return true;  // asked again on the next call
    lost_ = true;                     // no status: never taken as a success
  }
  // Keeps Wait from reaping twice and the destructor from signalling a process id that the system
  // may have reused.
  pid_ = -1;  // reaped, or lost
  return false;
}

RunResult Started::Wait(double give_up_after_s) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::duration<double>(give_up_after_s);
  RunResult r;
  // With a limit the child is polled through Running; without one the blocking waitpid below does
  // all the waiting.
  if (pid_ > 0 && give_up_after_s > 0) {
    while (Running()) {
      if (Clock::now() > give_up) {
        // pid_ stays set, so the block below still reaps the killed child, whose exit code then
        // reads 128 + 9 = 137.
        kill(pid_, SIGKILL);
        r.stderr_text = "(killed: still running after " + std::to_string(give_up_after_s) + " s)\n";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (pid_ > 0) {
    pid_t got = -1;
    do {
      got = waitpid(pid_, &status_, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) lost_ = true;
    pid_ = -1;
  }
  if (lost_) {
    r.exit_code = -1;
    r.stderr_text += "(lost: waitpid failed, no exit status)\n";
  } else {
    r.exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  r.stdout_text = ReadFile(*capture_ / "stdout");
  // Appended, so that a notice about a kill or a lost status stays in front of the program's own
  // text.
  r.stderr_text += ReadFile(*capture_ / "stderr");
  return r;
}

OnATerminal::OnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                         const Environment& env) {
  // The child gets the terminal as its stdin, stdout and stderr, while the parent reads and closes
  // master_.
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(120);
    for (const auto& [name, value] : env) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe): the forked child has one thread
      setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    args.reserve(copy.size() + 1);
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    // No search of PATH takes place, and argv must hold at least the program's path.
    execv(args[0], args.data());
    _exit(124);
  }
}

OnATerminal::~OnATerminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// True means that more may come, not that something was read: a timeout or an interrupted call
// also returns true.
bool OnATerminal::ReadSome(int wait_ms) {
  if (master_ < 0) return false;
  pollfd poller{master_, POLLIN, 0};
  const int ready = ::poll(&poller, 1, wait_ms);
  if (ready < 0 && errno == EINTR) return true;
  if (ready == 0) return true;
  char buffer[4096];
  const ssize_t n = ready > 0 ? ::read(master_, buffer, sizeof buffer) : -1;
  if (n > 0) {
    shown_.append(buffer, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) return true;
  // The program's side closed (EIO once no one holds it), or a failure.
  close(master_);
  // Marks the end of the output; Wait takes a master_ still open as a sign that the limit was
  // reached.
  master_ = -1;
  return false;
}

bool OnATerminal::WaitFor(const std::function<bool(const std::string&)>& shows,
                          std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (shows(shown_)) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // The time left is tested first because a negative wait would make poll block without end.
    if (left.count() <= 0 || !ReadSome(static_cast<int>(std::min<int64_t>(left.count(), 100)))) {
      return shows(shown_);
    }
  }
}

int OnATerminal::Wait(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Reading goes on during the wait because a program that fills the terminal's buffer would block
  // and not reach its exit.
  while (std::chrono::steady_clock::now() < end && ReadSome(100)) {
  }
  if (pid_ <= 0) return -1;
  if (master_ >= 0) kill(pid_, SIGKILL);  // still running at the limit: a hang
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string RunOnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           int& exit_code) {
  OnATerminal run(argv, cwd);
  exit_code = run.Wait();
  return run.shown();
}

std::optional<double> MachineSecondsShown(const std::string& terminal) {
  const size_t words = terminal.rfind(" machine time");
  if (words == std::string::npos) return std::nullopt;
  const size_t start = terminal.rfind('\r', words);
  // A progress line starts after the last carriage return before the words, or at the start of the
  // text if there is none.
  const size_t from = start == std::string::npos ? 0 : start + 1;
  const std::string time = terminal.substr(from, words - from);
  long minutes = 0;
  double seconds = 0;
  char end = 0;
  // The trailing %c catches leftover characters: "1:02.5" converts two fields and gives 62.5,
  // while "1:02.5x" converts three and gives none.
  if (std::sscanf(time.c_str(), "%ld:%lf%c", &minutes, &seconds, &end) != 2) return std::nullopt;
  return static_cast<double>(minutes) * 60 + seconds;
}

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Asked before the clock is looked at, so even a limit of zero gets one try, and so does the
    // end of the last sleep.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lum::test
