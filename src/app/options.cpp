#include "app/options.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace lum {
namespace {

int ParseInt(const std::string& option, const std::string& value, int lo, int hi) {
  char* end = nullptr;
  const long v = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || v < lo || v > hi) {
    throw OptionError(option + " takes a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", not '" + value + "'");
  }
  return static_cast<int>(v);
}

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
         "  --filter F           how the window scales: sharp (default; even rows at\n"
         "                       any size) or nearest (whole multiples of 640x480)\n"
         "  --volume V           loudness from 0 to 1 (default 0.25)\n"
         "  --verbose            let the sound and display libraries report too\n"
         "  --adapter NAME       display adapter: vga (default), ega, ega64\n"
         "  --help, --version\n"
         "\n"
         "In the window Alt+Enter switches full screen, Pause holds the whole machine\n"
         "until the next key (which is not typed), and a key typed while the key\n"
         "script plays ends the script. The title says what the program waits for.\n"
         "\n"
         "Exit codes: 0 the program ended, 2 a bad option or file, 3 the key script\n"
         "was used up while the program waited for a key, 255 an internal fault.\n";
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
      {"--filter",
       [&](const std::string& v) {
         if (v != "nearest" && v != "sharp") {
           throw OptionError("--filter takes nearest or sharp, not '" + v + "'");
         }
         o.nearest_filter = v == "nearest";
       }},
      {"--volume", [&](const std::string& v) { o.volume = ParseReal("--volume", v, 0, 1); }},
      {"--adapter",
       [&](const std::string& v) {
         const auto profile = AdapterFromName(v);
         if (!profile) throw OptionError("--adapter takes vga, ega or ega64, not '" + v + "'");
         o.adapter = *profile;
       }},
  };
  const std::map<std::string, bool*> flags = {
      {"--headless", &o.headless}, {"--wav-float", &o.wav_float}, {"--fullscreen", &o.fullscreen},
      {"--verbose", &o.verbose},   {"--help", &o.help},           {"-h", &o.help},
      {"--version", &o.version}};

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
