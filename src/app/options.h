#pragma once
// The machine's options: how the host and the run are built. The program
// itself reads no command line. The parser fills the options of each part
// (the run's files and machine, the window) in place, and each part takes
// its own.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run/machine_run.h"
#include "host/sdl/desktop_window.h"

namespace lum {

struct HostOptions {
  bool headless = false;
  std::vector<std::string> key_files;  // --keys, in order
  std::vector<std::string> key_texts;  // --type, in order (after the files)
  RunOptions run;                      // the console's and the tone's files, the drive, the adapter
  // --scale, --fullscreen, --filter, and --verbose: the sound and display
  // libraries' own reports too (the audio device's, the video's).
  WindowOptions window;
  std::string snapshot_dir;
  double max_time = 24 * 3600;  // seconds the key scripts' waits may add up to
  std::string video_file;       // .mp4, .webm or .mkv
  int video_width_px = 960, video_height_px = 720;
  int video_fps = 60;
  std::string piano_roll_file;
  bool quiet = false;  // no progress line
  bool help = false;
  bool version = false;
};

class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `value` as a whole number from lo to hi, or an OptionError naming `option`.
int ParseInt(const std::string& option, const std::string& value, int lo, int hi);

// Throws OptionError with one clear line.
HostOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace lum
