#include "image/tool_options.h"

#include <charconv>

#include "image/mode_table.h"
#include "image/picture_reader.h"
#include "image/tool_error.h"

namespace lum::image {
namespace {

// "--name value" or "--name=value"; advances i past what it used.
std::string ValueOf(const std::vector<std::string>& args, size_t& i, const std::string& name) {
  const std::string& arg = args[i];
  if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) throw ToolError(name + " needs a value");
  return args[++i];
}

uint64_t ParseMaxPixels(const std::string& value) {
  uint64_t n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n < 1 ||
      n > kLargestMaxPixels) {
    throw ToolError("--max-pixels needs a whole number from 1 to " +
                    std::to_string(kLargestMaxPixels) + ", not " + value);
  }
  return n;
}

bool Names(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

void ApplyOption(ToolOptions& o, const std::vector<std::string>& args, size_t& i) {
  const std::string& arg = args[i];
  if (Names(arg, "--mode")) {
    const std::string value = ValueOf(args, i, "--mode");
    o.mode = ParseMode(value);
    if (!o.mode) {
      throw ToolError("unsupported mode " + value + " (choose " + SupportedModeList() + ")");
    }
  } else if (Names(arg, "--fit")) {
    const std::string value = ValueOf(args, i, "--fit");
    const auto fit = ParseFitMode(value);
    if (!fit) throw ToolError("unknown --fit " + value + " (choose contain, cover or stretch)");
    o.fit = *fit;
  } else if (Names(arg, "--dither")) {
    const std::string value = ValueOf(args, i, "--dither");
    const auto dither = ParseDitherMode(value);
    if (!dither) throw ToolError("unknown --dither " + value + " (choose none, fs or ordered)");
    o.dither = *dither;
  } else if (Names(arg, "--max-pixels")) {
    o.max_pixels = ParseMaxPixels(ValueOf(args, i, "--max-pixels"));
  } else if (arg == "--aspect") {
    o.aspect = true;
  } else {
    throw ToolError("unknown option " + arg + " (see --help)");
  }
}

}  // namespace

ToolOptions ParseToolOptions(const std::vector<std::string>& args) {
  ToolOptions o;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      ToolOptions asked;
      asked.command = arg == "--version" ? "version" : "help";
      return asked;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      ApplyOption(o, args, i);
    } else if (o.command.empty()) {
      o.command = arg;
    } else {
      files.push_back(arg);
    }
  }
  if (o.command.empty()) throw ToolError("no command given (see --help)");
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
  if (o.command == "to-bsv" && !o.mode) throw ToolError("to-bsv needs --mode M");
  return o;
}

std::string UsageText() {
  return "usage: luminota-image to-bsv IN OUT --mode M [--fit contain|cover|stretch]\n"
         "                            [--dither none|fs|ordered] [--max-pixels N]\n"
         "       luminota-image to-png IN OUT [--mode M] [--aspect]\n"
         "       luminota-image modes\n"
         "\n"
         "to-bsv  turns a PNG, JPEG, GIF, WebP or BMP picture into an input picture\n"
         "        for the program: a memory image of page 0 of mode M's display\n"
         "        memory. The picture keeps its shape on a 4:3 monitor (--fit, default\n"
         "        contain) and is reduced to the colours a loaded picture can show in\n"
         "        the mode (--dither, default fs = Floyd-Steinberg). A picture of more\n"
         "        than --max-pixels pixels (default 64000000) or more than 32768 on a\n"
         "        side is refused before it is decoded.\n"
         "to-png  turns a .TON copy (a picture block) or an input picture into a PNG\n"
         "        with the mode's palette. The mode comes from the file where it is\n"
         "        unambiguous, else from --mode. --aspect repeats rows so that the PNG\n"
         "        shows the screen as a 4:3 monitor did.\n"
         "modes   lists the modes and the colours a loaded picture can carry in each.\n"
         "\n"
         "Modes: " +
         SupportedModeList() +
         ". Errors: one line on stderr, exit code 2;\n"
         "an output file is replaced only once it is complete.\n";
}

}  // namespace lum::image
