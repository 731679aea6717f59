/*
 * Turns the converter's argument list into a checked ToolOptions, or throws ToolError with one
 * line saying what is wrong. Describe ties the options to the fields of one ToolOptions and is run
 * both for parsing and for the help text, so the two share one list. ParseToolOptions then reads
 * the plain words as the command and its files, and checks the combinations that one option's
 * handler can't judge because options come in any order. The handlers hold references to the
 * ToolOptions, so it has to live as long as the CommandLine that calls them.
 */
#include "image/tool_options.h"

#include <charconv>

#include "base/command_line.h"
#include "image/mode_table.h"
#include "image/picture_reader.h"
#include "image/tool_error.h"

namespace lum::image {
namespace {

std::string Usage() {
  return "usage: luminota-image to-bsv IN OUT --mode M [--fit contain|cover|stretch]\n"
         "                            [--dither none|fs|ordered] [--max-pixels N]\n"
         "                            [--adapter vga|ega|ega64]\n"
         "       luminota-image to-bsv IN OUT --for sound [--mode M] [--fit ...]\n"
         "       luminota-image to-png IN OUT [--mode M] [--aspect] [--adapter ...]\n"
         "       luminota-image modes [--adapter ...]";
}

// The defaults named here (contain, fs, 64000000, vga) are typed out, not taken from ToolOptions,
// so a changed default has to be changed here and in Describe's texts too.
std::string Footer() {
  return "to-bsv  turns a PNG, JPEG, GIF, WebP or BMP picture into an input picture\n"
         "        for the program: a memory image of page 0 of mode M's display\n"
         "        memory. The picture keeps its shape on a 4:3 monitor (--fit, default\n"
         "        contain) and is reduced to the colours a loaded picture can show in\n"
         "        the mode (--dither, default fs = Floyd-Steinberg). A picture of more\n"
         "        than --max-pixels pixels (default 64000000) or more than 32768 on a\n"
         "        side is refused before it is decoded.\n"
         "        --for sound prepares the picture to play as a melody: colour numbers\n"
         "        that step with the light, the darkest tones silent (colour 0), a\n"
         "        noise pattern between near numbers or a colour and silence; --dither\n"
         "        is the look's. Without --mode it picks the mode and prints one line,\n"
         "        mode N; otherwise it prints nothing.\n"
         "to-png  turns a .TON copy (a picture block) or an input picture into a PNG\n"
         "        with the mode's palette. The mode comes from the file where it is\n"
         "        unambiguous, else from --mode. --aspect repeats rows so that the PNG\n"
         "        shows the screen as a 4:3 monitor did.\n"
         "modes   lists the modes and the colours a loaded picture can carry in each.\n"
         "--adapter names the display the picture is for (default vga): its modes,\n"
         "        and the colours and layout it shows in each; ega and ega64 offer no\n"
         "        mode above 10, and mode 9 on ega64 has four colours in two planes.\n"
         "\n"
         "Modes: " +
         SupportedModeList() +
         ". Errors: one line on stderr, exit code 2;\n"
         "an output file is replaced only once it is complete.";
}

std::string UnknownOption(const std::string& arg) {
  return "unknown option " + arg + " (see --help)";
}

// from_chars takes digits alone: an empty value, a sign or a leading space is an error, and so is
// a number too big for 64 bits.
uint64_t ParseMaxPixels(const std::string& value) {
  uint64_t n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars is content with a number at the front, so the end pointer is checked as well: "64k"
  // reads as 64 but stops before the k and is refused.
  if (error != std::errc() || end != value.data() + value.size() || n < 1 ||
      n > kLargestMaxPixels) {
    throw ToolError("--max-pixels needs a whole number from 1 to " +
                    std::to_string(kLargestMaxPixels) + ", not " + value);
  }
  return n;
}

// The one description of the converter's options: parsing and help alike.
void Describe(CommandLine& line, ToolOptions& o) {
  line.Option(
      "--mode", "M", "the screen mode (to-png: where the file leaves it open)",
      [&](const std::string& value) {
        // Whether the adapter offers this mode is left to ParseToolOptions, since --adapter may
        // still follow.
        o.mode = ParseMode(value);
        if (!o.mode) {
          throw ToolError("unsupported mode " + value + " (choose " + SupportedModeList() + ")");
        }
      });
  line.Option("--adapter", "NAME", "the display: vga (default), ega or ega64",
              [&](const std::string& value) {
                const auto adapter = AdapterFromName(value);
                if (!adapter)
                  throw ToolError("unknown --adapter " + value + " (choose vga, ega or ega64)");
                o.adapter = *adapter;
              });
  line.Option("--fit", "HOW", "contain (default), cover or stretch", [&](const std::string& value) {
    const auto fit = ParseFitMode(value);
    if (!fit) throw ToolError("unknown --fit " + value + " (choose contain, cover or stretch)");
    o.fit = *fit;
  });
  line.Option("--dither", "HOW", "the look's: fs (default), ordered or none",
              [&](const std::string& value) {
                const auto dither = ParseDitherMode(value);
                if (!dither)
                  throw ToolError("unknown --dither " + value + " (choose none, fs or ordered)");
                o.dither = *dither;
              });
  line.Option("--for", "WHAT",
              "look (default): the nearest colours; sound: a picture that plays as a melody",
              [&](const std::string& value) {
                const auto preparation = ParsePreparation(value);
                if (!preparation)
                  throw ToolError("unknown --for " + value + " (choose look or sound)");
                o.preparation = *preparation;
              });
  line.Option("--max-pixels", "N", "the largest picture to-bsv reads (default 64000000)",
              [&](const std::string& value) { o.max_pixels = ParseMaxPixels(value); });
  line.Flag("--aspect", o.aspect, "to-png: rows repeated to show the 4:3 screen");
  line.Flag("--version", o.version_asked, "the version, and nothing else");
  line.TakeWords();
}

}  // namespace

ToolOptions ParseToolOptions(const std::vector<std::string>& args) {
  ToolOptions o;
  CommandLine line("luminota-image", Usage(), Footer(), UnknownOption);
  Describe(line, o);
  bool read = false;
  try {
    read = line.Parse(args);
  } catch (const CommandLineError& e) {
    // Rethrown as ToolError so that a mistake found by the parser looks the same to the caller as
    // one found by an option's handler.
    throw ToolError(e.what());
  }
  // Parse returning false stands for a request for help, which wins over --version. Both leave
  // ahead of the checks on command and files, so they work with no command given; the fresh
  // ToolOptions carries none of the other options along.
  if (!read || o.version_asked) {
    ToolOptions asked;
    asked.command = read ? "version" : "help";
    return asked;
  }
  std::vector<std::string> files = line.words();
  if (files.empty()) throw ToolError("no command given (see --help)");
  o.command = files.front();
  files.erase(files.begin());
  // Checked once all options are in, so a mode the display lacks is refused whether --mode or
  // --adapter came first.
  if (o.mode && !o.adapter.Allows(*o.mode)) {
    throw ToolError(ModeNotOffered(*o.mode, o.adapter, "choose"));
  }
  if (o.command == "modes") {
    if (!files.empty()) throw ToolError("modes takes no files");
    return o;
  }
  if (o.command != "to-bsv" && o.command != "to-png") {
    throw ToolError("unknown command " + o.command + " (to-bsv, to-png or modes)");
  }
  if (files.size() != 2) throw ToolError(o.command + " needs an input and an output file");
  o.input = files[0];
  o.output = files[1];
  // The sound preparation may go without a mode, which the converter then picks. For the look,
  // to-bsv must be told one, while to-png passes without, since its file may settle it. An
  // explicit --for look equals the default and so passes with to-png as well.
  if (o.preparation == Preparation::kSound) {
    if (o.command != "to-bsv") throw ToolError("--for belongs to to-bsv");
  } else if (o.command == "to-bsv" && !o.mode) {
    throw ToolError("to-bsv needs --mode M");
  }
  return o;
}

// Builds the same description as ParseToolOptions but parses nothing; the ToolOptions is there
// just because Describe needs fields to bind.
std::string UsageText() {
  ToolOptions ignored;
  CommandLine line("luminota-image", Usage(), Footer(), UnknownOption);
  Describe(line, ignored);
  return line.Help();
}

}  // namespace lum::image
