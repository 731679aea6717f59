/*
 * Starts the processes a window test needs and drives them from outside through X command-line
 * tools. Child forks, redirects and execs one program, and remembers its exit code once it is
 * reaped. XServer starts Xvfb and learns its display number through a pipe; Tool then runs each
 * helper as a short-lived Child on that display, and a non-zero exit becomes an exception. The
 * finding, focusing, typing and title calls are built on Tool, and start from the window id that
 * FindWindow gives. The server must outlive the programs started on it.
 */
#include "window/x_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace lum::test {
namespace {

// Runs in the forked child only. Failures leave by _exit, so the test's own exit handlers and
// buffered output are not run a second time; the parent sees them as exit codes: 120 for the
// directory, 121 from Redirect, 124 when the program cannot be executed.
[[noreturn]] void ExecIn(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                         const Environment& env) {
  if (chdir(cwd.c_str()) != 0) _exit(120);
  for (const auto& [name, value] : env) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the forked child has one thread
    setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::string> copy = argv;
  // These pointers lead into `copy`, which must stay unchanged until execvp; the null at the end
  // marks where the arguments stop.
  std::vector<char*> args;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(124);
}

void Redirect(int fd, const std::filesystem::path& path, int flags) {
  const int file = open(path.c_str(), flags, 0644);
  if (file < 0 || dup2(file, fd) < 0) _exit(121);
  close(file);
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
             const Environment& env, const std::filesystem::path& out,
             const std::filesystem::path& err) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The files are opened before ExecIn changes directory, so relative `out` and `err` paths
    // count from the test's directory, not from `cwd`.
    Redirect(0, "/dev/null", O_RDONLY);
    Redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
    ExecIn(argv, cwd, env);
  }
}

Child::~Child() {
  // Once reaped, the pid may belong to another process, so it must not be signalled again.
  if (exit_code_ || pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

// Polls every 2 ms and checks at least once, even with a zero limit. On nullopt the child is still
// running and Wait may be called again. A child ended by SIGKILL (9) gives 128 + 9 = 137.
std::optional<int> Child::Wait(std::chrono::milliseconds limit) {
  if (exit_code_) return exit_code_;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void Child::Signal(int signal_number) {
  if (!exit_code_) kill(pid_, signal_number);
}

XServer::XServer(int width_px, int height_px) {
  int ready[2];
  if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(ready[0]);
    Redirect(1, "/dev/null", O_WRONLY);
    Redirect(2, "/dev/null", O_WRONLY);
    const std::string screen = std::to_string(width_px) + "x" + std::to_string(height_px) + "x24";
    // The pipe's write end stays open across exec, so Xvfb can be told its number. With -noreset
    // the server keeps its state when the last client leaves, as happens between two Tool calls.
    ExecIn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten",
            "tcp", "-noreset"},
           "/", {});
  }
  // With the parent's copy closed, an Xvfb that dies early ends the read loop at once by end of
  // file, instead of after the whole wait.
  close(ready[1]);
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  char c = 0;
  const auto patience_ms = static_cast<int>(std::chrono::milliseconds(kPatience).count());
  while (poll(&p, 1, patience_ms) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty()) {
    // A constructor that throws gets no destructor call, so the process is ended and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start");
  }
  display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void XServer::Kill() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Tells the destructor that nothing is left to signal or reap.
  pid_ = -1;
}

std::string XServer::Tool(const std::vector<std::string>& argv) const {
  TempDir capture;
  int code = -1;
  {
    // The inner scope ends the tool before its files are read: one that outlasts kPatience gives
    // -1 and is killed by Child's destructor.
    Child tool(argv, capture.path(), {{"DISPLAY", display_}}, capture / "out", capture / "err");
    code = tool.Wait(kPatience).value_or(-1);
  }
  if (code != 0) {
    throw std::runtime_error(argv[0] + " failed (" + std::to_string(code) +
                             "): " + ReadFile(capture / "err"));
  }
  return ReadFile(capture / "out");
}

// Tool throws while no window matches, which counts as "not yet". `title` goes into a regular
// expression unescaped: "LUMINOTA" finds "LUMINOTA" and "LUMINOTA x", but not "LUMINOTAX".
std::string XServer::FindWindow(const std::string& title, std::chrono::milliseconds limit) const {
  std::string id;
  Eventually(
      [&] {
        try {
          // The title may go on with what the program does.
          id = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "( .*)?$"});
        } catch (const std::runtime_error&) {
          id.clear();
        }
        return !id.empty();
      },
      limit);
  // xdotool prints one id per line; with several matches the first is kept.
  if (const auto end = id.find('\n'); end != std::string::npos) id.erase(end);
  if (id.empty()) throw std::runtime_error("no window titled " + title);
  return id;
}

void XServer::CloseWindow(const std::string& window_id) const {
  ::Display* x = XOpenDisplay(display_.c_str());
  if (!x) throw std::runtime_error("cannot open display " + display_);
  const Window window = std::stoul(window_id);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window, so no window
  // manager is needed. Nothing here waits for the window to close.
  XSendEvent(x, window, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
}

WindowManager::WindowManager(const XServer& x) {
  logs_ = std::filesystem::temp_directory_path() / ("wm-" + std::to_string(getpid()));
  std::filesystem::create_directories(logs_);
  process_ =
      std::make_unique<Child>(std::vector<std::string>{"openbox"}, logs_,
                              Environment{{"DISPLAY", x.display()}}, logs_ / "out", logs_ / "err");
  // Running once it has named itself on the root window.
  const bool up = Eventually(
      [&] {
        try {
          // The text is checked too, because xprop can succeed without the property being set.
          return x.Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") !=
                 std::string::npos;
        } catch (const std::runtime_error&) {
          return false;
        }
      },
      kPatience);
  if (!up) throw std::runtime_error("openbox did not start: " + ReadFile(logs_ / "err"));
}

WindowManager::~WindowManager() {
  // Openbox gets five seconds to end by itself; reset then kills it if it has not. The directory
  // goes last, since it is openbox's working directory and holds its output.
  process_->Signal(SIGTERM);
  process_->Wait(std::chrono::seconds(5));
  process_.reset();
  std::error_code ec;
  std::filesystem::remove_all(logs_, ec);
}

WindowGeometry GeometryOf(const XServer& x, const std::string& window_id) {
  const std::string shell = x.Tool({"xdotool", "getwindowgeometry", "--shell", window_id});
  auto value = [&](const std::string& name) {
    // The output has lines such as "WIDTH=640"; stoi stops at the line's end.
    const size_t at = shell.find(name + "=");
    if (at == std::string::npos) throw std::runtime_error("no " + name + " in " + shell);
    return std::stoi(shell.substr(at + name.size() + 1));
  };
  return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

std::unique_ptr<Child> StartWindowed(const XServer& x, const std::filesystem::path& dir,
                                     std::vector<std::string> args, Environment env) {
  // Each run a transcript of its own: an existing one would be replaced
  // only at the run's end.
  std::filesystem::remove(dir / "window.txt");
  args.insert(args.begin(),
              {LUMINOTA_BINARY, "--scale", "1", "--transcript", (dir / "window.txt").string()});
  env.insert(
      {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  return std::make_unique<Child>(args, dir, env, dir / "stdout", dir / "stderr");
}

Image ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    throw std::runtime_error("cannot read " + path.string());
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it: three bytes a pixel, so a
  // 2x1 image takes 6. libpng converts other colour types to it.
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    throw std::runtime_error("cannot decode " + path.string());
  }
  Image image;
  image.width_px = static_cast<int>(png.width);
  image.height_px = static_cast<int>(png.height);
  image.rgb.resize(static_cast<size_t>(image.width_px) * image.height_px);
  for (size_t i = 0; i < image.rgb.size(); ++i) {
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    image.rgb[i] =
        uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return image;
}

size_t LinesIn(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return 0;
  const std::string text = ReadFile(path);
  // Counts newlines, so a last line still being written is left out: "a\nb" gives 1.
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool Holds(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) && ReadFile(path).find(text) != std::string::npos;
}

std::string XServer::FocusWindow(std::chrono::milliseconds limit) const {
  std::string id = FindWindow("LUMINOTA", limit);
  // --sync waits for the focus to arrive, so that Keys may follow directly.
  Tool({"xdotool", "windowfocus", "--sync", id});
  return id;
}

void XServer::Keys(const std::vector<std::string>& names) const {
  // No window is named, so the keys go to whichever has the focus; call FocusWindow first.
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "40"};
  argv.insert(argv.end(), names.begin(), names.end());
  Tool(argv);
}

std::string XServer::Title(const std::string& window_id) const {
  std::string title = Tool({"xdotool", "getwindowname", window_id});
  // Takes off the one newline that xdotool adds.
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

}  // namespace lum::test
