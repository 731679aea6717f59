/*
 * Feeds argument lists, given without a program name, to ParseToolOptions and checks the fields
 * that come back, or the exact ToolError text when a list is refused. The accepted lists cover
 * both ways of writing an option's value, the defaults, the adapter names and the words that
 * override the rest. The refused lists are rows of a parameterised suite, so each runs as a test
 * of its own.
 */
#include "image/tool_options.h"

#include <gtest/gtest.h>

#include "image/tool_error.h"
#include "support/case_name.h"

namespace lum::image {
namespace {

TEST(ToolOptions, ToBsvWithEveryOption) {
  const ToolOptions o = ParseToolOptions(
      {"to-bsv", "in.jpg", "out.bsv", "--mode", "11", "--fit=cover", "--dither", "ordered"});
  EXPECT_EQ(o.command, "to-bsv");
  EXPECT_EQ(o.input, "in.jpg");
  EXPECT_EQ(o.output, "out.bsv");
  EXPECT_EQ(o.mode, 11);
  EXPECT_EQ(o.fit, FitMode::kCover);
  EXPECT_EQ(o.dither, DitherMode::kOrdered);
}

TEST(ToolOptions, Defaults) {
  // Here an option stands before both files, while the list above has the files first, so files
  // can't be found by their position alone.
  const ToolOptions o = ParseToolOptions({"to-bsv", "--mode=13", "a.png", "b.bsv"});
  EXPECT_EQ(o.fit, FitMode::kContain);
  EXPECT_EQ(o.dither, DitherMode::kFloydSteinberg);
  EXPECT_FALSE(o.aspect);
  EXPECT_EQ(o.preparation, Preparation::kLook);
  EXPECT_EQ(AdapterName(o.adapter), "vga");
  // to-png does without a mode and leaves it an empty optional instead of filling in a number.
  const ToolOptions p = ParseToolOptions({"to-png", "LUMINOTA.TON", "out.png", "--aspect"});
  EXPECT_EQ(p.mode, std::nullopt);
  EXPECT_TRUE(p.aspect);
}

TEST(ToolOptions, ForSoundNeedsNoMode) {
  const ToolOptions o = ParseToolOptions({"to-bsv", "a.png", "b.bsv", "--for", "sound"});
  EXPECT_EQ(o.preparation, Preparation::kSound);
  EXPECT_EQ(o.mode, std::nullopt);
  // Sound only lifts the need for a mode; one that is given is still kept.
  const ToolOptions m = ParseToolOptions({"to-bsv", "a.png", "b.bsv", "--for=sound", "--mode=13"});
  EXPECT_EQ(m.mode, 13);
  EXPECT_EQ(ParseToolOptions({"to-bsv", "a", "b", "--for", "look", "--mode", "1"}).preparation,
            Preparation::kLook);
}

TEST(ToolOptions, TheAdapterNamesTheDisplayForEveryCommand) {
  // Mode 9 is in reach of all three adapters, so to-bsv can't be refused over the mode and only
  // the adapter's name is under test.
  for (const char* name : {"vga", "ega", "ega64"}) {
    EXPECT_EQ(
        AdapterName(ParseToolOptions({"to-bsv", "a", "b", "--mode=9", "--adapter", name}).adapter),
        name);
    EXPECT_EQ(AdapterName(ParseToolOptions({"to-png", "a", "b", "--adapter", name}).adapter), name);
    EXPECT_EQ(AdapterName(ParseToolOptions({"modes", "--adapter", name}).adapter), name);
  }
  const ToolOptions sound =
      ParseToolOptions({"to-bsv", "a", "b", "--for=sound", "--adapter=ega64"});
  EXPECT_TRUE(sound.adapter.FourColourMode9());
  EXPECT_EQ(sound.mode, std::nullopt);
}

TEST(ToolOptions, HelpAndVersionWinOverEverythingElse) {
  // This list has neither files nor a mode, yet nothing is thrown: help wins before the needs of
  // to-bsv are checked. In the same way "nonsense" below is never judged as a command.
  EXPECT_EQ(ParseToolOptions({"to-bsv", "--help"}).command, "help");
  EXPECT_EQ(ParseToolOptions({"--version", "nonsense"}).command, "version");
  EXPECT_EQ(ParseToolOptions({"modes"}).command, "modes");
}

struct BadCase {
  std::vector<std::string> args;
  std::string message;
};

class BadCommandLine : public testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, OneClearLine) {
  try {
    // Only the throw matters, so the result is dropped. FAIL ends the test if the call returns,
    // and an exception other than ToolError isn't caught here and fails the test too.
    ParseToolOptions(GetParam().args);
    FAIL() << "accepted";
  } catch (const ToolError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// A mode can be refused in two ways. 3 and 13.5 fail against the full list, with 13.5 quoted as
// typed and not cut to 13. Modes 11, 12 and 13 are on that list but fail against the chosen
// adapter, even for sound and to-png, which need no mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(
        BadCase{{}, "no command given (see --help)"},
        BadCase{{"convert", "a", "b"}, "unknown command convert (to-bsv, to-png or modes)"},
        BadCase{{"to-bsv", "a.png", "b.bsv"}, "to-bsv needs --mode M"},
        BadCase{{"to-bsv", "a.png", "--mode", "13"}, "to-bsv needs an input and an output file"},
        BadCase{{"to-png", "a", "b", "c"}, "to-png needs an input and an output file"},
        BadCase{{"to-bsv", "a", "b", "--mode", "3"},
                "unsupported mode 3 (choose 1, 2, 7, 8, 9, 10, 11, 12 or 13)"},
        BadCase{{"to-bsv", "a", "b", "--mode", "13.5"},
                "unsupported mode 13.5 (choose 1, 2, 7, 8, 9, 10, 11, 12 or 13)"},
        BadCase{{"to-bsv", "a", "b", "--mode"}, "--mode needs a value"},
        BadCase{{"to-bsv", "a", "b", "--mode=1", "--fit", "fill"},
                "unknown --fit fill (choose contain, cover or stretch)"},
        BadCase{{"to-bsv", "a", "b", "--mode=1", "--dither=atkinson"},
                "unknown --dither atkinson (choose none, fs or ordered)"},
        BadCase{{"to-png", "a", "b", "--scale", "2"}, "unknown option --scale (see --help)"},
        BadCase{{"modes", "x"}, "modes takes no files"},
        BadCase{{"to-bsv", "a", "b", "--for", "music"},
                "unknown --for music (choose look or sound)"},
        BadCase{{"to-bsv", "a", "b", "--for", "look"}, "to-bsv needs --mode M"},
        BadCase{{"to-png", "a", "b", "--for", "sound"}, "--for belongs to to-bsv"},
        BadCase{{"to-bsv", "a", "b", "--mode=9", "--adapter", "cga"},
                "unknown --adapter cga (choose vga, ega or ega64)"},
        BadCase{{"to-bsv", "a", "b", "--mode=13", "--adapter", "ega64"},
                "mode 13 is not offered by the ega64 adapter (choose 1, 2, 7, 8, 9 or 10)"},
        BadCase{{"to-bsv", "a", "b", "--adapter=ega", "--for=sound", "--mode=11"},
                "mode 11 is not offered by the ega adapter (choose 1, 2, 7, 8, 9 or 10)"},
        BadCase{{"to-png", "a", "b", "--mode", "12", "--adapter", "ega64"},
                "mode 12 is not offered by the ega64 adapter (choose 1, 2, 7, 8, 9 or 10)"}),
    [](const auto& info) { return lum::test::CaseName(info.index, info.param.message); });

}  // namespace
}  // namespace lum::image
