#include "app/options.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include "host/record/video_format.h"

namespace lum {

int ParseInt(const std::string& option, const std::string& value, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || v < lo || v > hi) {
    throw OptionError(option + " takes a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not '" + value + "'");
  }
  return static_cast<int>(v);
}

namespace {

double ParseReal(const std::string& option, const std::string& value, double lo, double hi) {
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  if (value.empty() || *end != '\0' || !(v >= lo && v <= hi)) {
    throw OptionError(option + " takes a number from " + std::to_string(lo).substr(0, 3) + " to " +
                      std::to_string(hi).substr(0, 3) + ", not '" + value + "'");
  }
  return v;
}

}  // namespace

std::string UsageText() {
  return "usage: luminota [options]\n"
         "Shows luminota.bsv from the current folder and turns it into sound.\n"
         "\n"
         "  --headless           no window and no audio device; a virtual clock\n"
         "  --keys FILE          a key script typed first (line ends type Enter)\n"
         "  --type TEXT          a key script given on the command line\n"
         "  --wav FILE           record the speaker as a WAV file\n"
         "  --wav-float          32-bit float samples in the WAV file\n"
         "  --sample-rate R      sample rate of the recording (default 48000)\n"
         "  --tone-log FILE      one CSV line per tone call\n"
         "  --midi FILE          the melody as a Standard MIDI File\n"
         "  --snapshot-dir DIR   a PNG of the screen at every key wait and at the end\n"
         "  --transcript FILE    every character the console writes, as UTF-8\n"
         "  --stdout FILE        the machine's standard output redirected to FILE\n"
         "  --dir DIR            the folder that is the root of the drive\n"
         "  --scale N            window scale (default: the largest that fits)\n"
         "  --fullscreen         start in full screen (Alt+Enter switches)\n"
         "  --volume V           loudness from 0 to 1 (default 0.25)\n"
         "  --adapter NAME       display adapter: vga (default), ega, ega64\n"
         "  --video FILE         the screen and the sound as a video: .mp4 (H.264 + AAC),\n"
         "                       .webm (VP9 + Opus) or .mkv (FFV1 + FLAC, lossless)\n"
         "  --video-size WxH     the video's picture, 4:3 (default 960x720)\n"
         "  --video-fps N        pictures per second of machine time (default 60)\n"
         "  --piano-roll FILE    the melody as a picture (PNG)\n"
         "  --quiet              no progress line on the terminal\n"
         "  --help, --version\n"
         "\n"
         "Exit codes: 0 the program ended, 2 a bad option or file, 3 the key script\n"
         "was used up while the program waited for a key, 255 an internal fault;\n"
         "headless, 130 after Ctrl+C and 143 after SIGTERM (the outputs are finished).\n";
}

HostOptions ParseOptions(const std::vector<std::string>& args) {
  HostOptions o;
  using Setter = std::function<void(const std::string&)>;
  const std::map<std::string, Setter> with_value = {
      {"--keys", [&](const std::string& v) { o.key_files.push_back(v); }},
      {"--type", [&](const std::string& v) { o.key_texts.push_back(v); }},
      {"--wav", [&](const std::string& v) { o.wav_file = v; }},
      {"--sample-rate",
       [&](const std::string& v) { o.sample_rate = ParseInt("--sample-rate", v, 8000, 192000); }},
      {"--tone-log", [&](const std::string& v) { o.tone_log_file = v; }},
      {"--midi", [&](const std::string& v) { o.midi_file = v; }},
      {"--snapshot-dir", [&](const std::string& v) { o.snapshot_dir = v; }},
      {"--transcript", [&](const std::string& v) { o.transcript_file = v; }},
      {"--stdout", [&](const std::string& v) { o.stdout_file = v; }},
      {"--dir", [&](const std::string& v) { o.drive_dir = v; }},
      {"--scale", [&](const std::string& v) { o.scale = ParseInt("--scale", v, 1, 16); }},
      {"--volume", [&](const std::string& v) { o.volume = ParseReal("--volume", v, 0, 1); }},
      {"--adapter",
       [&](const std::string& v) {
         const auto profile = AdapterFromName(v);
         if (!profile) throw OptionError("--adapter takes vga, ega or ega64, not '" + v + "'");
         o.adapter = *profile;
       }},
      {"--video",
       [&](const std::string& v) {
         if (!VideoFormatOf(v)) throw OptionError("--video takes a .mp4, .webm or .mkv file");
         o.video_file = v;
       }},
      {"--video-size",
       [&](const std::string& v) {
         const auto size = ParseVideoSize(v);
         if (!size) {
           throw OptionError("--video-size takes WxH, even, 4:3, from 160x120 to 3840x2880, not '" +
                             v + "'");
         }
         std::tie(o.video_width_px, o.video_height_px) = *size;
       }},
      {"--video-fps",
       [&](const std::string& v) { o.video_fps = ParseInt("--video-fps", v, 1, 240); }},
      {"--piano-roll", [&](const std::string& v) { o.piano_roll_file = v; }},
  };
  const std::map<std::string, bool*> flags = {{"--headless", &o.headless},
                                              {"--wav-float", &o.wav_float},
                                              {"--fullscreen", &o.fullscreen},
                                              {"--help", &o.help},
                                              {"-h", &o.help},
                                              {"--version", &o.version},
                                              {"--quiet", &o.quiet}};

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (const auto f = flags.find(name); f != flags.end() && !inline_value) {
      *f->second = true;
    } else if (const auto w = with_value.find(name); w != with_value.end()) {
      if (!inline_value) {
        if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
        inline_value = args[++i];
      }
      w->second(*inline_value);
    } else {
      throw OptionError("unknown option '" + args[i] + "' (see --help)");
    }
  }
  return o;
}

}  // namespace lum
