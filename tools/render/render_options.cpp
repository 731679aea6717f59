/*
 * Turns the command line of luminota-render into checked options, and those options into the list
 * of pictures and the keys typed to the program. The Describe functions register each option with
 * a callback that judges its value and writes it through a reference into one RenderOptions, so
 * parsing and the help text share a single description. What depends on several options at once,
 * such as the mode, is settled only after the whole line has been read. A bad value, a missing
 * input or an unreadable folder ends in an OptionError. AnswerKeys and ListPictures work later
 * from the finished options and inputs.
 */
#include "render/render_options.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <thread>

#include "base/command_line.h"
#include "image/mode_table.h"
#include "output/video_format.h"

namespace lum::render {
namespace {

std::string Lower(std::string s) {
  // Each byte goes through unsigned char because std::tolower is undefined for negative values,
  // which a plain char holds for bytes above 127 where it is signed.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One of the words, or its letter, for an answer of the dialogue.
char Choice(const std::string& option, const std::string& value,
            const std::map<std::string, char>& words) {
  const std::string v = Lower(value);
  if (const auto w = words.find(v); w != words.end()) return w->second;
  // The map holds the full words and their one-letter forms together, so the message lists only
  // the longer keys, in the map's alphabetical order: "limited, wide" for --tiles.
  std::string all;
  for (const auto& [word, letter] : words) {
    if (word.size() > 1) all += (all.empty() ? "" : ", ") + word;
  }
  throw OptionError(option + " takes " + all + " (or the dialogue's letter), not '" + value + "'");
}

// Sets two answers from one word: "Top-Right" is lowered to "top-right", which gives rows 'A' and
// columns 'D'. An unknown word throws before either field is touched.
void ParseStart(const std::string& value, Answers& a) {
  const std::string v = Lower(value);
  static const std::map<std::string, std::pair<char, char>> kStarts = {
      {"bs", {'B', 'S'}},       {"bd", {'B', 'D'}},          {"as", {'A', 'S'}},
      {"ad", {'A', 'D'}},       {"bottom-left", {'B', 'S'}}, {"bottom-right", {'B', 'D'}},
      {"top-left", {'A', 'S'}}, {"top-right", {'A', 'D'}},
  };
  const auto s = kStarts.find(v);
  if (s == kStarts.end()) {
    throw OptionError(
        "--start takes bottom-left, bottom-right, top-left or top-right (or the dialogue's "
        "letters BS, BD, AS, AD), not '" +
        value + "'");
  }
  a.rows = s->second.first;
  a.columns = s->second.second;
}

// Goes by the name alone and never opens the file. The case of the extension does not matter, so
// "A.JPG" counts, while a file called just ".png" has no extension for std::filesystem and is
// passed over.
bool IsPictureName(const std::filesystem::path& p) {
  static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"};
  const std::string ext = Lower(p.extension().string());
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* e) { return ext == e; });
}

std::string Usage() {
  return "usage: luminota-render [options] PICTURE|FOLDER... --out DIR\n"
         "Plays many pictures at once, each on a headless machine of its own, and\n"
         "writes into DIR/NAME.EXT/ for each picture NAME.EXT the files NAME.flac,\n"
         "NAME.mid, NAME.tones.csv, NAME.png (the screen at the end), NAME.roll.png\n"
         "(the piano roll) and, with --video, NAME.mp4 (or .webm, .mkv). A folder\n"
         "name shows %, a leading dot and control bytes as %XX, and gets %-2, %-3...\n"
         "when two pictures share a name. One render at a time may use DIR.";
}

std::string Footer() {
  return "Folders give their .png, .jpg, .jpeg, .gif, .webp and .bmp files. The exit\n"
         "code is 0 when every picture was rendered, 1 when any failed, 2 for a bad\n"
         "option or a DIR in use. Ctrl+C (or SIGTERM, SIGHUP) stops the walks under\n"
         "way, each with its files finished, starts no more, prints the summary and\n"
         "exits with 128 + the signal's number.";
}

std::string UnknownOption(const std::string& arg) {
  return "unknown option '" + arg + "' (see --help)";
}

// What the render is given, and the mode when it is asked for.
struct Given {
  // A reference to the caller's options, which must outlive this struct and the callbacks that
  // write through it. The flag beside it is needed because a mode of 13 typed by the user looks
  // the same as the default 13.
  RenderOptions& o;
  bool mode_given = false;
};

// How each picture is prepared, and the mode: the first answer.
void DescribePreparation(CommandLine& line, Given& given) {
  line.Option("--for", "WHAT",
              "sound (default): each picture prepared to play as a\n"
              "melody (luminota-image --for sound); look: its nearest\n"
              "colours, dithered as --dither says",
              [&](const std::string& v) {
                const auto preparation = image::ParsePreparation(v);
                if (!preparation) throw OptionError("--for takes sound or look, not '" + v + "'");
                given.o.preparation = *preparation;
              });
  line.Option(
      "--mode", "N",
      "the screen mode (default: the one the sound preparation\n"
      "picks, typed as the first answer; 13 with --for look)",
      [&](const std::string& v) {
        const auto mode = image::ParseMode(v);
        if (!mode)
          throw OptionError("--mode takes " + image::SupportedModeList() + ", not '" + v + "'");
        given.o.answers.mode = *mode;
        given.mode_given = true;
      });
  line.Option("--adapter", "NAME",
              "the display, as luminota's: vga (default), ega or ega64;\n"
              "the pictures are made for the colours it shows",
              [&](const std::string& v) {
                const auto adapter = AdapterFromName(v);
                if (!adapter)
                  throw OptionError("--adapter takes vga, ega or ega64, not '" + v + "'");
                given.o.adapter = *adapter;
              });
}

// The other answers of the dialogue.
void DescribeAnswers(CommandLine& line, Answers& a) {
  line.Option("--silence", "N", "the colour number of silence (default 0)",
              [&](const std::string& v) {
                // The answer is later pasted into the key script, so it is rebuilt from the parsed
                // number: only digits and a minus sign can get there.
                a.silence = std::to_string(ParseInt("--silence", v, -32768, 32767));
              });
  line.Option("--start", "WHERE",
              "bottom-left (default), bottom-right, top-left, top-right;\n"
              "or the dialogue's letters BS, BD, AS, AD",
              [&](const std::string& v) { ParseStart(v, a); });
  line.Option(
      "--tiles", "SIZE", "limited (8 x 5, default) or wide (8 x 10); or L or A",
      [&](const std::string& v) {
        // The one-letter keys are lower case because Choice lowers the value before it looks. The
        // letter l means limited here but wide under --band, as each follows its own question of
        // the dialogue.
        a.tiles = Choice("--tiles", v, {{"limited", 'L'}, {"wide", 'A'}, {"l", 'L'}, {"a", 'A'}});
      });
  line.Option("--scan", "ORDER", "rows (default) or columns; or R or C", [&](const std::string& v) {
    a.scan = Choice("--scan", v, {{"rows", 'R'}, {"columns", 'C'}, {"r", 'R'}, {"c", 'C'}});
  });
  line.Option(
      "--band", "WIDTH",
      "narrow (default): pitch from the count of coloured\n"
      "pixels; wide: from their distance to the silence colour;\n"
      "or R or L",
      [&](const std::string& v) {
        a.band = Choice("--band", v, {{"narrow", 'R'}, {"wide", 'L'}, {"r", 'R'}, {"l", 'L'}});
      });
  line.Option("--rhythm", "KIND",
              "serpentine (default): note length from the colour\n"
              "changes; gaussian: from the spread of the colours;\n"
              "or S or G",
              [&](const std::string& v) {
                a.rhythm = Choice("--rhythm", v,
                                  {{"serpentine", 'S'}, {"gaussian", 'G'}, {"s", 'S'}, {"g", 'G'}});
              });
}

// How each picture looks when it is prepared for the look.
void DescribeLook(CommandLine& line, RenderOptions& o) {
  line.Option("--fit", "HOW", "contain (default), cover or stretch, as luminota-image",
              [&](const std::string& v) {
                const auto fit = image::ParseFitMode(v);
                if (!fit)
                  throw OptionError("--fit takes contain, cover or stretch, not '" + v + "'");
                o.fit = *fit;
              });
  line.Option("--dither", "HOW", "the look's: fs (Floyd-Steinberg, default), ordered or none",
              [&](const std::string& v) {
                const auto dither = image::ParseDitherMode(v);
                if (!dither)
                  throw OptionError("--dither takes fs, ordered or none, not '" + v + "'");
                o.dither = *dither;
              });
}

// Where the results go, and how.
void DescribeOutputs(CommandLine& line, RenderOptions& o) {
  // The range starts at 1, which leaves 0 free to mean that no number was given;
  // ParseRenderOptions then fills in the cores.
  line.Option("--jobs", "N", "pictures at once (default: the number of cores)",
              [&](const std::string& v) { o.jobs = ParseInt("--jobs", v, 1, 1024); });
  line.OptionalOption("--video", "FORMAT", "a video of each walk: mp4 (default), webm or mkv",
                      {"mp4", "webm", "mkv"}, "mp4", [&](const std::string& v) {
                        // Compared as typed, without Lower, so "MP4" is refused where the words of
                        // --start or --band may be in capitals.
                        if (v != "mp4" && v != "webm" && v != "mkv")
                          throw OptionError("--video takes mp4, webm or mkv, not '" + v + "'");
                        o.video = v;
                      });
  line.Option("--video-size", "WxH", "the video's picture, as luminota's",
              [&](const std::string& v) {
                // The parsed size serves only as a check; the text itself is kept, to be passed on
                // unchanged.
                if (!ParseVideoSize(v))
                  throw OptionError("--video-size takes WxH, even, 4:3, from 160x120 to 3840x2880");
                o.video_size = v;
              });
  line.Option("--video-fps", "N", "the video's pictures per second, as luminota's",
              [&](const std::string& v) {
                o.video_fps = std::to_string(ParseInt("--video-fps", v, 1, 240));
              });
  line.Flag("--wav", o.wav, "a 16-bit WAV (NAME.wav) in place of the FLAC file");
  line.Flag("--quiet", o.quiet, "no progress bar");
  line.Flag("--version", o.version, "the version, and nothing else");
  line.TakeWords();
  // "--band=" is judged by its option, as any other value.
  line.TakeEmptyValues();
}

// The one description of the render's options: parsing and help alike.
struct Described {
  explicit Described(Given& given);
  CommandLine line;
};

// The callbacks registered here keep references to `given` and its options, so both must live at
// least as long as the command line is parsed.
Described::Described(Given& given) : line("luminota-render", Usage(), Footer(), UnknownOption) {
  line.Option("--out", "DIR", "where the results go (made when missing)",
              [&given](const std::string& v) { given.o.out_dir = v; });
  DescribePreparation(line, given);
  DescribeAnswers(line, given.o.answers);
  DescribeLook(line, given.o);
  DescribeOutputs(line, given.o);
}

}  // namespace

std::string UsageText() {
  // Only the help text is wanted, but the description needs options to bind to; nothing is parsed
  // into these.
  RenderOptions ignored;
  Given given{ignored};
  return Described(given).line.Help();
}

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions o;
  Given given{o};
  Described described(given);
  try {
    // Parse returns false when help was asked for, which is not an error.
    o.help = !described.line.Parse(args);
  } catch (const CommandLineError& e) {
    // Callers are promised OptionError alone, so the parser's own error is passed on under that
    // type with its text kept.
    throw OptionError(e.what());
  }
  for (const std::string& word : described.line.words()) o.inputs.emplace_back(word);
  // Waits until parsing is over because --for and --mode may come in either order. Without --mode,
  // sound takes SoundMode() and look keeps 13; a mode the user typed is left alone.
  if (!given.mode_given && o.preparation == image::Preparation::kSound) {
    o.answers.mode = image::SoundMode();
  }
  // Leaves before the checks below, so that --help or --version works without pictures or --out.
  if (o.help || o.version) return o;
  // Judges the settled mode, so one picked by default is refused too when the adapter does not
  // offer it.
  if (!o.adapter.Allows(o.answers.mode)) {
    throw OptionError(image::ModeNotOffered(o.answers.mode, o.adapter, "--mode takes"));
  }
  if (o.inputs.empty()) throw OptionError("no pictures given (see --help)");
  if (o.out_dir.empty()) throw OptionError("--out DIR is needed");
  // hardware_concurrency() may return 0 when the count is unknown; the maximum with 1 still gives
  // one job.
  if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return o;
}

std::string PreparationLine(const RenderOptions& o) {
  std::string mode = "mode " + std::to_string(o.answers.mode);
  if (AdapterName(o.adapter) != "vga") mode += " on " + AdapterName(o.adapter);
  if (o.preparation == image::Preparation::kSound) {
    return "prepared for sound, in " + mode + " (--for look: as they look)";
  }
  return "prepared for the look, in " + mode + " (--for sound: to play as melodies)";
}

std::string AnswerKeys(const Answers& a, int hours) {
  // The mode, two keys for the pictures shown, the seven answers and two
  // keys to start the walk; then the walk's own keys.
  std::string keys = std::to_string(a.mode) + "\n\n\n" + a.silence + "\n";
  // The order is that of the dialogue's questions and must stay so, since each key answers
  // whichever question is open. With the defaults the lines are 13, two empty ones, 0, B, S, L, R,
  // R, S and two more empty ones.
  for (const char c : {a.rows, a.columns, a.tiles, a.scan, a.band, a.rhythm}) {
    keys += std::string(1, c) + "\n";
  }
  keys += "\n\n";
  // One pair for each second: 6 hours make 21,600 pairs of 13 characters, a script of about
  // 280,000 characters.
  for (int s = 0; s < hours * 3600; ++s) keys += "{wait 1}{Esc}";
  return keys;
}

// Keeps the order of the inputs and drops no duplicates: a picture named twice is listed twice.
// Folders are read one level deep, and one without pictures adds nothing.
std::vector<std::filesystem::path> ListPictures(const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> pictures;
  for (const auto& input : inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& e : std::filesystem::directory_iterator(input, ec)) {
        // An error code of its own, so that an entry whose type cannot be read is skipped and does
        // not make the check after the loop blame the whole folder.
        std::error_code fec;
        if (e.is_regular_file(fec) && IsPictureName(e.path())) found.push_back(e.path());
      }
      // A folder that cannot be opened gives an iterator already at its end, so the loop runs zero
      // times and only `ec` tells this from an empty folder.
      if (ec) throw OptionError("cannot read the folder " + input.string());
      // Directory order is unspecified; sorting makes the batch repeatable. Only this folder's
      // files are sorted, not the whole list.
      std::sort(found.begin(), found.end());
      pictures.insert(pictures.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(input, ec)) {
      // A file named outright is taken whatever its extension; IsPictureName filters folders only.
      pictures.push_back(input);
    } else {
      throw OptionError(input.string() + " is no picture file and no folder");
    }
  }
  return pictures;
}

}  // namespace lum::render
