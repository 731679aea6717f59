/*
 * Checks how flags, options and words are parsed and how the help is laid out. Each parse goes
 * through Taken::Of, which turns a run into one string: the values in the order the setters got
 * them, then the words, then the flag, or else just the error text or "help". The tables pair
 * arguments with that string. A Taken keeps what it has gathered, so each parse starts with a
 * fresh one.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

namespace lum {
namespace {

// A line of each kind of option; what it took, in the order it took it.
struct Taken {
  Taken() : line("tool", "usage: tool [options] WORD...", "the end", Unknown) {
    line.Flag("--quiet", quiet, "no progress");
    // The setters hold this, so a copied Taken would go on writing into the first one.
    line.Option("--out", "DIR", "where it goes", [this](const std::string& v) { Add("out", v); });
    line.OptionalOption("--video", "FORMAT", "a video: mp4 (default) or mkv", {"mp4", "mkv"}, "mp4",
                        [this](const std::string& v) { Add("video", v); });
    line.TakeWords();
  }
  static std::string Unknown(const std::string& arg) { return "no " + arg; }
  void Add(const std::string& name, const std::string& value) { said += name + "=" + value + " "; }
  std::string Of(const std::vector<std::string>& args) {
    try {
      // False means help was asked for, and values already taken are left out: --video --help
      // gives "help", not "video=mp4 ".
      if (!line.Parse(args)) return "help";
    } catch (const CommandLineError& e) {
      return e.what();
    }
    for (const std::string& word : line.words()) said += "[" + word + "] ";
    return said + (quiet ? "quiet" : "");
  }
  CommandLine line;
  bool quiet = false;
  std::string said;
};

TEST(CommandLine, AnOptionalValueIsTakenOnlyWhenItIsOneOfItsOwn) {
  struct Case {
    std::vector<std::string> args;
    const char* taken;
  };
  // A separate next argument is the format only if it is mp4 or mkv; otherwise mp4 is taken and
  // the argument is parsed by itself, so webm ends up a word. After = the setter gets other text
  // too, and --out takes the next argument even when it looks like an option.
  const Case cases[] = {
      {{"--video"}, "video=mp4 "},
      {{"--video", "mkv"}, "video=mkv "},
      {{"--video", "a.png"}, "video=mp4 [a.png] "},
      {{"a.png", "--video", "--out", "o"}, "video=mp4 out=o [a.png] "},
      {{"--video", "mkv", "mkv"}, "video=mkv [mkv] "},
      {{"--video", "webm"}, "video=mp4 [webm] "},
      {{"--video=webm"}, "video=webm "},
      {{"--video="}, "--video needs a value"},
      {{"--video", "mkv", "--video"}, "video=mkv video=mp4 "},
      {{"--quiet", "--video", "--quiet"}, "video=mp4 quiet"},
      {{"--out", "--video"}, "out=--video "},
      {{"--out", "--", "--video"}, "out=-- video=mp4 "},
      {{"--out"}, "--out needs a value"},
      {{"--", "--video"}, "no --"},
      {{"--vid"}, "no --vid"},
      {{"--video", "--help"}, "help"},
  };
  for (const auto& c : cases) EXPECT_EQ(Taken().Of(c.args), c.taken) << c.args.front();
}

TEST(CommandLine, TheWordsAndValuesKeepTheirOwnShape) {
  struct Case {
    std::vector<std::string> args;
    const char* taken;
  };
  const Case cases[] = {
      {{"-"}, "[-] "},   {{"--out", "-3"}, "out=-3 "},  {{"--out=--video"}, "out=--video "},
      {{"-x"}, "no -x"}, {{"--frob=3"}, "no --frob=3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Taken().Of(c.args), c.taken) << c.args.front();
}

TEST(CommandLine, AnEmptyValueIsTheSettersToJudgeWhenTheLineSaysSo) {
  struct Case {
    std::vector<std::string> args;
    const char* refused;  // by default
    const char* taken;    // when empty values are taken
  };
  // When empty values are refused, "--out= a" still works, with the value coming from the next
  // argument. When they are taken, the setter gets the empty text and a becomes a word.
  const Case cases[] = {
      {{"--out="}, "--out needs a value", "out= "},
      {{"--video="}, "--video needs a value", "video= "},
      {{"--out=", "a"}, "out=a ", "out= [a] "},
      {{"--quiet="}, "quiet", "quiet"},
      {{"--frob="}, "no --frob=", "no --frob="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Taken().Of(c.args), c.refused) << c.args.front();
    Taken taken;
    taken.line.TakeEmptyValues();
    EXPECT_EQ(taken.Of(c.args), c.taken) << c.args.front();
  }
}

TEST(CommandLine, TheHelpShowsAnOptionalValueInBrackets) {
  const std::string help = Taken().line.Help();
  EXPECT_EQ(help.rfind("usage: tool [options] WORD...\n", 0), 0u) << help;
  EXPECT_NE(help.find("\n  --video [FORMAT]    a video: mp4 (default) or mkv\n"), std::string::npos)
      << help;
  EXPECT_NE(help.find("\n  --out DIR           where it goes\n"), std::string::npos) << help;
  // Eight is the seven letters and spaces of "the end" plus its newline.
  EXPECT_EQ(help.substr(help.size() - 8), "the end\n") << help;
}

}  // namespace
}  // namespace lum
