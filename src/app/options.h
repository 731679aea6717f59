#pragma once
// The machine's options: how the host is built. The program itself reads no
// command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/display/adapter_profile.h"

namespace lum {

struct HostOptions {
  bool headless = false;
  std::vector<std::string> key_files;  // --keys, in order
  std::vector<std::string> key_texts;  // --type, in order (after the files)
  std::string wav_file;
  std::string flac_file;
  bool wav_float = false;
  bool wav_dither = true;  // --dither tpdf (default) or none
  int sample_rate = 48000;
  std::string tone_log_file;
  std::string midi_file;
  std::string snapshot_dir;
  std::string transcript_file;
  std::string stdout_file;
  std::string drive_dir;  // empty: the current folder
  int scale = 0;          // 0: the largest whole scale that fits
  bool fullscreen = false;
  bool verbose = false;         // the sound and display libraries' own reports too
  bool nearest_filter = false;  // --filter nearest: whole multiples of 640 x 480
  double volume = 0.25;
  AdapterProfile adapter;       // a VGA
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
