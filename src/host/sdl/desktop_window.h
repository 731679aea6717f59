#pragma once
// The program's window and its event loop, run on the main thread beside
// the program's own thread.
#include <memory>
#include <stdexcept>

#include "host/frame.h"
#include "host/frontend/picture_scaler.h"

namespace lum {

class SdlHost;

// No display to open a window on.
class NoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int scale = 0;  // 0: the largest that fits the screen
  bool fullscreen = false;
  PictureFilter filter = PictureFilter::kSharp;
  bool verbose = false;  // the libraries' reasons in the messages, their reports too
};

class DesktopWindow {
 public:
  // Throws NoDisplay when there is no display.
  explicit DesktopWindow(const WindowOptions& options);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Shows `screen` and feeds the keys to `host` until the program has
  // ended (false) or the window was closed, a stop signal came or the run
  // failed (true: host.StopCode() says which, nothing for a closed window).
  bool Run(SdlHost& host, const FrameSource& screen);
  // Any thread: the program has ended; Run returns.
  void ProgramEnded();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace lum
