#pragma once
// What the window tests need around the program: an X server of their own,
// the program started in the background with its environment, and the X
// tools that type keys and take screenshots.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace lum::test {

// A process of the test, killed (and reaped) if it still runs at the end.
class Child {
 public:
  // Runs argv[0] (a path) in `cwd`, stdin empty, stdout and stderr into
  // the files given, with `env` added to the test's environment.
  Child(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
        const Environment& env, const std::filesystem::path& out, const std::filesystem::path& err);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code (128 + signal) once it has ended within `limit`.
  std::optional<int> Wait(std::chrono::milliseconds limit);
  void Signal(int signal_number);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

// Xvfb on a display number it picks itself, 24-bit colour.
class XServer {
 public:
  XServer(int width_px = 1024, int height_px = 768);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // Runs an X tool on this display to its end; its stdout. Throws when
  // it fails.
  std::string Tool(const std::vector<std::string>& argv) const;
  // Asks the window to close, as the title bar's close button does.
  void CloseWindow(const std::string& window_id) const;
  // The program's window, found as FindWindow does and given the focus.
  std::string FocusWindow(std::chrono::milliseconds limit) const;
  // Types the keys named as xdotool names them, 40 ms apart.
  void Keys(const std::vector<std::string>& names) const;
  // The window's title, UTF-8.
  std::string Title(const std::string& window_id) const;
  // The id of the window whose title begins with the word `title`, waiting
  // up to `limit` for it.
  std::string FindWindow(const std::string& title, std::chrono::milliseconds limit) const;
  // The server gone at once, as when it crashes or its session ends.
  void Kill();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A window manager (openbox) on the server, running until destroyed.
class WindowManager {
 public:
  explicit WindowManager(const XServer& x);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  std::unique_ptr<Child> process_;
  std::filesystem::path logs_;
};

struct WindowGeometry {
  int x = 0, y = 0, width_px = 0, height_px = 0;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// Where the window is on the screen and how large, as the server says.
WindowGeometry GeometryOf(const XServer& x, const std::string& window_id);

// The program in a window on `x` at scale 1, in `dir`, silent (the dummy
// audio driver), its transcript in dir/window.txt, its output in
// dir/stdout and dir/stderr; `env` comes on top.
std::unique_ptr<Child> StartWindowed(const XServer& x, const std::filesystem::path& dir,
                                     std::vector<std::string> args, Environment env = {});

struct Image {
  int width_px = 0, height_px = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
};

// A PNG file read back; throws when it cannot be read.
Image ReadPng(const std::filesystem::path& path);

// The lines of a file that a run is writing; 0 while it does not exist.
size_t LinesIn(const std::filesystem::path& path);
// Whether a file that a run is writing holds `text` yet.
bool Holds(const std::filesystem::path& path, const std::string& text);

}  // namespace lum::test
