/*
 * Turns the command line into HostOptions. A Described object ties each option to a field of one
 * HostOptions by reference, so the same table serves ParseOptions, which fills the fields, and
 * UsageText, which only prints the help. Values are checked as they are stored, and a bad one
 * throws OptionError; the parser's own CommandLineError is turned into that type too. Since the
 * table refers to the HostOptions, that object has to outlive any parsing.
 */
#include "app/options.h"

#include <cstdlib>
#include <functional>
#include <tuple>

#include "base/command_line.h"
#include "host/key_script.h"
#include "output/video_format.h"

namespace lum {

// strtol stops at the first character it cannot use, so `end` tells whether the whole value was
// read: "12x" leaves "x" and is refused. An empty value needs its own test, because `end` then
// points at the closing zero as well. A number too large for long comes back as the nearest limit
// of long, and the range test then deals with it.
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

// The range test asks for "not inside" rather than "outside" because strtod accepts "nan", which
// fails both comparisons and so is refused. In the message, substr(0, 3) shortens "1.000000" to
// "1.0", which suits bounds with one digit before the point.
double ParseReal(const std::string& option, const std::string& value, double lo, double hi) {
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  if (value.empty() || *end != '\0' || !(v >= lo && v <= hi)) {
    throw OptionError(option + " takes a number from " + std::to_string(lo).substr(0, 3) + " to " +
                      std::to_string(hi).substr(0, 3) + ", not '" + value + "'");
  }
  return v;
}

// About 31 years: far beyond any run, and its ticks still fit the counters.
constexpr double kMostMaxTime = 1e9;

// The one description of the machine's options: parsing and help alike.
struct Described {
  explicit Described(HostOptions& o);
  CommandLine line;
};

Described::Described(HostOptions& o)
    : line("luminota",
           "usage: luminota [options]\n"
           "Shows luminota.bsv from the current folder and turns it into sound.",
           "sharp: even rows at any size; nearest: whole multiples of 640x480.\n"
           "In the window Alt+Enter switches full screen, Pause holds the whole machine\n"
           "until the next key (which is not typed), and a key typed while the key\n"
           "script plays ends the script. The title says what the program waits for.\n"
           "\n"
           "Exit codes: 0 the program ended, 2 a bad option or file, 3 the key script\n"
           "was used up while the program waited for a key, 4 the program ended with a\n"
           "run-time error's report, 255 an internal fault.",
           [](const std::string& arg) { return "unknown option '" + arg + "' (see --help)"; }) {
  // A flag hands over its bool directly, while an option with a value gets a function that checks
  // or converts the text.
  line.Flag("--headless", o.headless, "no window and no audio device; a virtual clock");
  // Values are appended, so the order given is kept; the options that assign a single field hold
  // just the last value stored.
  line.Option("--keys", "FILE", "a key script typed first (line ends type Enter)",
              [&](const std::string& v) { o.key_files.push_back(v); });
  line.Option("--type", "TEXT", "a key script given on the command line",
              [&](const std::string& v) { o.key_texts.push_back(v); });
  line.Option("--wav", "FILE", "record the speaker as a WAV file",
              [&](const std::string& v) { o.run.tone.wav_file = v; });
  line.Flag("--wav-float", o.run.tone.wav_float, "32-bit float samples in the WAV file");
  line.Option("--flac", "FILE", "record the speaker as a 16-bit FLAC file",
              [&](const std::string& v) { o.run.tone.flac_file = v; });
  line.Option("--dither", "KIND", "16-bit WAV, FLAC: tpdf (default, seeded) or none (rounding)",
              [&](const std::string& v) {
                if (v != "tpdf" && v != "none")
                  throw OptionError("--dither takes tpdf or none, not '" + v + "'");
                // Only the two accepted words get this far, so false can mean nothing but "none".
                o.run.tone.wav_dither = v == "tpdf";
              });
  line.Option("--sample-rate", "R", "sample rate of the recording (default 48000)",
              [&](const std::string& v) {
                // The lower bound is positive, so the cast to an unsigned type cannot change the
                // value.
                o.run.tone.sample_rate =
                    static_cast<uint32_t>(ParseInt("--sample-rate", v, 8000, 192000));
              });
  line.Option("--video", "FILE", "screen and sound as .mp4, .webm or .mkv (lossless)",
              [&](const std::string& v) {
                // The format is looked up only to refuse a name that has none; what is stored is
                // the name alone.
                if (!VideoFormatOf(v))
                  throw OptionError("--video takes a .mp4, .webm or .mkv file");
                o.video_file = v;
              });
  line.Option(
      "--video-size", "WxH", "the video's picture, 4:3 (default 960x720)",
      [&](const std::string& v) {
        const auto size = ParseVideoSize(v);
        if (!size) {
          throw OptionError("--video-size takes WxH, even, 4:3, from 160x120 to 3840x2880, not '" +
                            v + "'");
        }
        // Width and height are set together and only after the check, so a refused size leaves
        // both fields as they were.
        std::tie(o.video_width_px, o.video_height_px) = *size;
      });
  line.Option("--video-fps", "N", "pictures per second of machine time (default 60)",
              [&](const std::string& v) { o.video_fps = ParseInt("--video-fps", v, 1, 240); });
  line.Option("--piano-roll", "FILE", "the melody as a picture (PNG)",
              [&](const std::string& v) { o.piano_roll_file = v; });
  line.Flag("--quiet", o.quiet, "no progress line on the terminal");
  line.Option("--tone-log", "FILE", "one CSV line per tone call",
              [&](const std::string& v) { o.run.tone.tone_log_file = v; });
  line.Option("--midi", "FILE", "the melody as a Standard MIDI File",
              [&](const std::string& v) { o.run.tone.midi_file = v; });
  line.Option("--snapshot-dir", "DIR", "a PNG of the screen at every key wait and at the end",
              [&](const std::string& v) { o.snapshot_dir = v; });
  line.Option("--transcript", "FILE", "every character the console writes, as UTF-8",
              [&](const std::string& v) { o.run.console.transcript_file = v; });
  line.Option("--stdout", "FILE", "the machine's standard output redirected to FILE",
              [&](const std::string& v) { o.run.console.stdout_file = v; });
  line.Option("--dir", "DIR", "the folder that is the root of the drive",
              [&](const std::string& v) { o.run.setup.drive_root = v; });
  line.Option("--scale", "N", "window scale (default: the largest that fits)",
              [&](const std::string& v) { o.window.scale = ParseInt("--scale", v, 1, 16); });
  line.Flag("--fullscreen", o.window.fullscreen, "start in full screen (Alt+Enter switches)");
  line.Option("--filter", "F", "the window's scaling: sharp (default) or nearest",
              [&](const std::string& v) {
                if (v != "nearest" && v != "sharp") {
                  throw OptionError("--filter takes nearest or sharp, not '" + v + "'");
                }
                // Anything but the two names has been refused above, so the other branch stands
                // for "sharp" alone.
                o.window.filter = v == "nearest" ? PictureFilter::kNearest : PictureFilter::kSharp;
              });
  line.Option("--volume", "V", "loudness from 0 to 1 (default 0.25)", [&](const std::string& v) {
    o.run.tone.volume = static_cast<float>(ParseReal("--volume", v, 0, 1));
  });
  line.Flag("--verbose", o.window.verbose, "let the sound and display libraries report too");
  line.Option("--adapter", "NAME", "display adapter: vga (default), ega, ega64",
              [&](const std::string& v) {
                const auto profile = AdapterFromName(v);
                if (!profile)
                  throw OptionError("--adapter takes vga, ega or ega64, not '" + v + "'");
                o.run.setup.adapter = *profile;
              });
  line.Option("--max-time", "SECONDS", "most time the scripts' waits add up to (default 86400)",
              [&](const std::string& v) {
                const auto seconds = ParsePlainSeconds(v);
                // Text that is not a plain number and a number above the limit share one message;
                // the limit itself, 1000000000, is accepted.
                if (!seconds || *seconds > kMostMaxTime) {
                  throw OptionError("--max-time takes seconds from 0 to 1000000000, not '" +
                                    Excerpt(v) + "'");
                }
                o.max_time = *seconds;
              });
  line.Flag("--version", o.version, "the version, and nothing else");
}

}  // namespace

// The table needs a HostOptions to refer to, but nothing is parsed here, so `ignored` keeps its
// defaults and is thrown away with the table.
std::string UsageText() {
  HostOptions ignored;
  return Described(ignored).line.Help();
}

// `o` is declared before the table that refers to it, and so is destroyed after it. When Parse
// returns false, that is recorded as `help` and the options read so far are still returned. An
// OptionError thrown while a value is stored is not caught here; only the parser's own error is
// converted, so that callers have a single type to handle.
HostOptions ParseOptions(const std::vector<std::string>& args) {
  HostOptions o;
  Described described(o);
  try {
    o.help = !described.line.Parse(args);
  } catch (const CommandLineError& e) {
    throw OptionError(e.what());
  }
  return o;
}

}  // namespace lum
