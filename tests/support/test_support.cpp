#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
  path_ = std::filesystem::temp_directory_path() /
          ("luminota-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd() % 100000));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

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
  parts_->thread = std::thread([p = parts_.get()] {
    bool had_writer = false;
    char block[4096];
    while (!p->stop) {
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
  return Started(binary_path, args, cwd).Wait();
}

Started::Started(const std::string& binary_path, const std::vector<std::string>& args,
                 const std::filesystem::path& cwd)
    : capture_(std::make_unique<TempDir>()) {
  const auto out_path = *capture_ / "stdout";
  const auto err_path = *capture_ / "stderr";
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(120);
    if (!freopen("/dev/null", "rb", stdin)) _exit(121);
    if (!freopen(out_path.c_str(), "wb", stdout)) _exit(122);
    if (!freopen(err_path.c_str(), "wb", stderr)) _exit(123);
    std::vector<char*> argv;
    std::string binary = binary_path;
    argv.push_back(binary.data());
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

bool Started::Running() {
  if (pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == 0) return true;
  pid_ = -1;  // reaped
  return false;
}

RunResult Started::Wait(double give_up_after_s) {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::duration<double>(give_up_after_s);
  RunResult r;
  if (pid_ > 0 && give_up_after_s > 0) {
    while (Running()) {
      if (Clock::now() > give_up) {
        kill(pid_, SIGKILL);
        r.stderr_text = "(killed: still running after " + std::to_string(give_up_after_s) + " s)\n";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (pid_ > 0) {
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  r.exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  r.stdout_text = ReadFile(*capture_ / "stdout");
  r.stderr_text += ReadFile(*capture_ / "stderr");
  return r;
}

std::string RunOnATerminal(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                           int& exit_code) {
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(120);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    args.reserve(copy.size() + 1);
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(124);
  }
  std::string seen;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return seen;
}

}  // namespace lum::test
