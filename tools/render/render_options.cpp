#include "render/render_options.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <thread>

#include "host/video_format.h"
#include "image/mode_table.h"

namespace lum::render {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One of the words, or its letter, for an answer of the dialogue.
char Choice(const std::string& option, const std::string& value,
            const std::map<std::string, char>& words) {
  const std::string v = Lower(value);
  if (const auto w = words.find(v); w != words.end()) return w->second;
  std::string all;
  for (const auto& [word, letter] : words) {
    if (word.size() > 1) all += (all.empty() ? "" : ", ") + word;
  }
  throw OptionError(option + " takes " + all + " (or the dialogue's letter), not '" + value + "'");
}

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

bool IsPictureName(const std::filesystem::path& p) {
  static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".webp", ".bmp"};
  const std::string ext = Lower(p.extension().string());
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](const char* e) { return ext == e; });
}

}  // namespace

std::string UsageText() {
  return "usage: luminota-render [options] PICTURE|FOLDER... --out DIR\n"
         "Plays many pictures at once, each on a headless machine of its own, and\n"
         "writes into DIR/NAME.EXT/ for each picture NAME.EXT the files NAME.flac,\n"
         "NAME.mid, NAME.tones.csv, NAME.png (the screen at the end), NAME.roll.png\n"
         "(the piano roll) and, with --video, NAME.mp4 (or .webm, .mkv). A folder\n"
         "name shows %, a leading dot and control bytes as %XX, and gets %-2, %-3...\n"
         "when two pictures share a name. One render at a time may use DIR.\n"
         "\n"
         "  --out DIR            where the results go (made when missing)\n"
         "  --for WHAT           sound (default): each picture prepared to play as a\n"
         "                       melody (luminota-image --for sound); look: its nearest\n"
         "                       colours, dithered as --dither says\n"
         "  --mode N             the screen mode (default: the one the sound preparation\n"
         "                       picks, typed as the first answer; 13 with --for look)\n"
         "  --silence N          the colour number of silence (default 0)\n"
         "  --start WHERE        bottom-left (default), bottom-right, top-left, top-right\n"
         "  --tiles SIZE         limited (8 x 5, default) or wide (8 x 10)\n"
         "  --scan ORDER         rows (default) or columns\n"
         "  --band WIDTH         narrow (default): pitch from the count of coloured pixels;\n"
         "                       wide: from their distance to the silence colour\n"
         "  --rhythm KIND        serpentine (default): note length from the colour changes;\n"
         "                       gaussian: from the spread of the colours\n"
         "                       (each also takes the dialogue's own letter: --start BS,\n"
         "                       --tiles L or A, --scan R or C, --band R or L, --rhythm S or G)\n"
         "  --fit HOW            contain (default), cover or stretch, as luminota-image\n"
         "  --dither HOW         the look's: fs (Floyd-Steinberg, default), ordered or none\n"
         "  --jobs N             pictures at once (default: the number of cores)\n"
         "  --video [FORMAT]     a video of each walk: mp4 (default), webm or mkv\n"
         "  --video-size WxH, --video-fps N   as luminota's\n"
         "  --wav                a 16-bit WAV (NAME.wav) in place of the FLAC file\n"
         "  --quiet              no progress bar\n"
         "  --help, --version\n"
         "\n"
         "Folders give their .png, .jpg, .jpeg, .gif, .webp and .bmp files. The exit\n"
         "code is 0 when every picture was rendered, 1 when any failed, 2 for a bad\n"
         "option or a DIR in use. Ctrl+C (or SIGTERM, SIGHUP) stops the walks under\n"
         "way, each with its files finished, starts no more, prints the summary and\n"
         "exits with 128 + the signal's number.\n";
}

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) {
  RenderOptions o;
  Answers& a = o.answers;
  bool mode_given = false;
  using Setter = std::function<void(const std::string&)>;
  const std::map<std::string, Setter> with_value = {
      {"--out", [&](const std::string& v) { o.out_dir = v; }},
      {"--mode",
       [&](const std::string& v) {
         const auto mode = image::ParseMode(v);
         if (!mode)
           throw OptionError("--mode takes " + image::SupportedModeList() + ", not '" + v + "'");
         a.mode = *mode;
         mode_given = true;
       }},
      {"--for",
       [&](const std::string& v) {
         const auto preparation = image::ParsePreparation(v);
         if (!preparation) throw OptionError("--for takes sound or look, not '" + v + "'");
         o.preparation = *preparation;
       }},
      {"--silence",
       [&](const std::string& v) {
         a.silence = std::to_string(ParseInt("--silence", v, -32768, 32767));
       }},
      {"--start", [&](const std::string& v) { ParseStart(v, a); }},
      {"--tiles",
       [&](const std::string& v) {
         a.tiles = Choice("--tiles", v, {{"limited", 'L'}, {"wide", 'A'}, {"l", 'L'}, {"a", 'A'}});
       }},
      {"--scan",
       [&](const std::string& v) {
         a.scan = Choice("--scan", v, {{"rows", 'R'}, {"columns", 'C'}, {"r", 'R'}, {"c", 'C'}});
       }},
      {"--band",
       [&](const std::string& v) {
         a.band = Choice("--band", v, {{"narrow", 'R'}, {"wide", 'L'}, {"r", 'R'}, {"l", 'L'}});
       }},
      {"--rhythm",
       [&](const std::string& v) {
         a.rhythm = Choice("--rhythm", v,
                           {{"serpentine", 'S'}, {"gaussian", 'G'}, {"s", 'S'}, {"g", 'G'}});
       }},
      {"--fit",
       [&](const std::string& v) {
         const auto fit = image::ParseFitMode(v);
         if (!fit) throw OptionError("--fit takes contain, cover or stretch, not '" + v + "'");
         o.fit = *fit;
       }},
      {"--dither",
       [&](const std::string& v) {
         const auto dither = image::ParseDitherMode(v);
         if (!dither) {
           throw OptionError("--dither takes fs, ordered or none, not '" + v + "'");
         }
         o.dither = *dither;
       }},
      {"--jobs", [&](const std::string& v) { o.jobs = ParseInt("--jobs", v, 1, 1024); }},
      {"--video-size",
       [&](const std::string& v) {
         if (!ParseVideoSize(v)) {
           throw OptionError("--video-size takes WxH, even, 4:3, from 160x120 to 3840x2880");
         }
         o.video_size = v;
       }},
      {"--video-fps",
       [&](const std::string& v) {
         o.video_fps = std::to_string(ParseInt("--video-fps", v, 1, 240));
       }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--quiet") {
      o.quiet = true;
    } else if (name == "--wav") {
      o.wav = true;
    } else if (name == "--video") {
      // The format is optional: the next word is taken when it is one.
      if (!value && i + 1 < args.size() &&
          (args[i + 1] == "mp4" || args[i + 1] == "webm" || args[i + 1] == "mkv")) {
        value = args[++i];
      }
      o.video = value.value_or("mp4");
      if (o.video != "mp4" && o.video != "webm" && o.video != "mkv") {
        throw OptionError("--video takes mp4, webm or mkv, not '" + o.video + "'");
      }
    } else if (const auto w = with_value.find(name); w != with_value.end()) {
      if (!value) {
        if (i + 1 >= args.size()) throw OptionError(name + " needs a value");
        value = args[++i];
      }
      w->second(*value);
    } else if (name.rfind('-', 0) == 0 && name.size() > 1) {
      throw OptionError("unknown option '" + args[i] + "' (see --help)");
    } else {
      o.inputs.emplace_back(args[i]);
    }
  }
  if (!mode_given && o.preparation == image::Preparation::kSound) a.mode = image::SoundMode();
  if (o.help || o.version) return o;
  if (o.inputs.empty()) throw OptionError("no pictures given (see --help)");
  if (o.out_dir.empty()) throw OptionError("--out DIR is needed");
  if (o.jobs == 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return o;
}

std::string PreparationLine(const RenderOptions& o) {
  const std::string mode = "mode " + std::to_string(o.answers.mode);
  if (o.preparation == image::Preparation::kSound) {
    return "prepared for sound, in " + mode + " (--for look: as they look)";
  }
  return "prepared for the look, in " + mode + " (--for sound: to play as melodies)";
}

std::string AnswerKeys(const Answers& a, int hours) {
  // The mode, two keys for the pictures shown, the seven answers and two
  // keys to start the walk; then the walk's own keys.
  std::string keys = std::to_string(a.mode) + "\n\n\n" + a.silence + "\n";
  for (const char c : {a.rows, a.columns, a.tiles, a.scan, a.band, a.rhythm}) {
    keys += std::string(1, c) + "\n";
  }
  keys += "\n\n";
  for (int s = 0; s < hours * 3600; ++s) keys += "{wait 1}{Esc}";
  return keys;
}

std::vector<std::filesystem::path> ListPictures(const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> pictures;
  for (const auto& input : inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& e : std::filesystem::directory_iterator(input, ec)) {
        std::error_code fec;
        if (e.is_regular_file(fec) && IsPictureName(e.path())) found.push_back(e.path());
      }
      if (ec) throw OptionError("cannot read the folder " + input.string());
      std::sort(found.begin(), found.end());
      pictures.insert(pictures.end(), found.begin(), found.end());
    } else if (std::filesystem::is_regular_file(input, ec)) {
      pictures.push_back(input);
    } else {
      throw OptionError(input.string() + " is no picture file and no folder");
    }
  }
  return pictures;
}

}  // namespace lum::render
