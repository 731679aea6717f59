/*
 * Checks the pure, in-process parts of luminota-render: options parsed into answers, help and
 * refusal texts, the keys that feed a walk, the progress line, result names and exit messages. The
 * parser tests hand over word lists and compare either the fields that come back or the text of
 * the OptionError thrown. The others call one function with fixed arguments and compare strings or
 * sizes. No test here runs a program or writes a file, and none shares state with another, so they
 * may run in any order.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include "render/progress_bar.h"
#include "render/render_job.h"
#include "render/result_names.h"

namespace lum::render {
namespace {

// Flattens the parsed answers into one string so that a case can state them all at once. The base
// words supply the picture and --out the parser insists on, so `extra` needs only the options
// under test.
std::string AnswersOf(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"p.png", "--out", "o"};
  args.insert(args.end(), extra.begin(), extra.end());
  const Answers a = ParseRenderOptions(args).answers;
  // The braces build a string from single characters. "1 0 BS LRRS" therefore reads: mode 1,
  // silence 0, rows B, columns S, tiles L, scan R, band R, rhythm S.
  return std::to_string(a.mode) + " " + a.silence + " " +
         std::string{a.rows, a.columns, ' ', a.tiles, a.scan, a.band, a.rhythm};
}

TEST(RenderOptions, TheAnswersAreSpelledAsWordsOrAsTheDialoguesLetters) {
  struct Case {
    std::vector<std::string> args;
    const char* answers;
  };
  // Each row differs from the default only where its options say so. With --band wide and --rhythm
  // gaussian, LRRS becomes LRLG: the third letter turns from R to L and the fourth from S to G.
  // Letters are accepted in either case, as "bd" and "a" show.
  const Case cases[] = {
      // The sound preparation's mode unless one is asked for; the look's is 13.
      {{}, "1 0 BS LRRS"},
      {{"--for", "look"}, "13 0 BS LRRS"},
      {{"--for=sound", "--mode", "13"}, "13 0 BS LRRS"},
      {{"--for", "look", "--mode", "7"}, "7 0 BS LRRS"},
      {{"--start", "top-right"}, "1 0 AD LRRS"},
      {{"--start", "bd"}, "1 0 BD LRRS"},
      {{"--start=AS"}, "1 0 AS LRRS"},
      {{"--tiles", "wide", "--scan", "columns"}, "1 0 BS ACRS"},
      {{"--tiles", "a", "--scan", "C"}, "1 0 BS ACRS"},
      {{"--band", "wide", "--rhythm", "gaussian"}, "1 0 BS LRLG"},
      {{"--band", "R", "--rhythm", "G"}, "1 0 BS LRRG"},
      {{"--mode", "12", "--silence", "-3"}, "12 -3 BS LRRS"},
      {{"--adapter", "ega64", "--mode", "9"}, "9 0 BS LRRS"},
      {{"--adapter", "ega"}, "1 0 BS LRRS"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswersOf(c.args), c.answers) << c.args.size();
}

TEST(RenderOptions, NonsenseIsRefusedInOneLine) {
  // Apart from the rows that lack a picture, --out or its value, each list is valid up to its last
  // option, so only that option can cause the refusal. The video format is joined with "=" because
  // a separate word that is no format would be taken as a picture.
  const std::vector<std::vector<std::string>> bad = {
      {"p.png"},                                   // no --out
      {"--out", "o"},                              // no picture
      {"p.png", "--out", "o", "--start", "left"},  //
      {"p.png", "--out", "o", "--tiles", "huge"},
      {"p.png", "--out", "o", "--scan", "x"},
      {"p.png", "--out", "o", "--band", ""},
      {"p.png", "--out", "o", "--rhythm", "swing"},
      {"p.png", "--out", "o", "--mode", "14"},
      {"p.png", "--out", "o", "--silence", "1.5"},
      {"p.png", "--out", "o", "--jobs", "0"},
      {"p.png", "--out", "o", "--video=avi"},
      {"p.png", "--out", "o", "--fit", "squash"},
      {"p.png", "--out", "o", "--for", "taste"},
      {"p.png", "--out", "o", "--frobnicate"},
      {"p.png", "--out"},
      {"p.png", "--out", "o", "--video-size", "100x100"},
      {"p.png", "--out", "o", "--video-fps", "0"},
  };
  for (const auto& args : bad) {
    EXPECT_THROW(ParseRenderOptions(args), OptionError) << args.back();
  }
}

TEST(RenderOptions, VideoTakesAnOptionalFormat) {
  EXPECT_EQ(ParseRenderOptions({"p.png", "--out", "o", "--video"}).video, "mp4");
  EXPECT_EQ(ParseRenderOptions({"--video", "mkv", "p.png", "--out", "o"}).video, "mkv");
  // The word after --video is no format, so it stays an input. at(0) throws if it was swallowed,
  // where plain indexing would be undefined.
  EXPECT_EQ(ParseRenderOptions({"--video", "p.png", "--out", "o"}).inputs.at(0), "p.png");
}

TEST(RenderOptions, EachRefusalSaysWhatTheOptionTakes) {
  struct Case {
    std::vector<std::string> extra;
    const char* line;
  };
  // The texts are compared whole, so rewording a message or adding an accepted value means
  // changing its row here.
  const Case cases[] = {
      {{"--band="}, "--band takes narrow, wide (or the dialogue's letter), not ''"},
      {{"--video="}, "--video takes mp4, webm or mkv, not ''"},
      {{"--video=avi"}, "--video takes mp4, webm or mkv, not 'avi'"},
      {{"--rhythm", "swing"},
       "--rhythm takes gaussian, serpentine (or the dialogue's letter), not "
       "'swing'"},
      {{"--start=left"},
       "--start takes bottom-left, bottom-right, top-left or top-right (or the dialogue's letters "
       "BS, BD, AS, AD), not 'left'"},
      {{"--mode", "14"}, "--mode takes 1, 2, 7, 8, 9, 10, 11, 12 or 13, not '14'"},
      {{"--jobs", "0"}, "--jobs takes a whole number from 1 to 1024, not '0'"},
      {{"--video-size", "100x100"}, "--video-size takes WxH, even, 4:3, from 160x120 to 3840x2880"},
      {{"--frobnicate=3"}, "unknown option '--frobnicate=3' (see --help)"},
      {{"-x"}, "unknown option '-x' (see --help)"},
      {{"--jobs"}, "--jobs needs a value"},
      {{"--adapter", "cga"}, "--adapter takes vga, ega or ega64, not 'cga'"},
      {{"--adapter", "ega64", "--mode", "13"},
       "mode 13 is not offered by the ega64 adapter (--mode takes 1, 2, 7, 8, 9 or 10)"},
      // The look's mode unless one is asked for.
      {{"--adapter", "ega", "--for", "look"},
       "mode 13 is not offered by the ega adapter (--mode takes 1, 2, 7, 8, 9 or 10)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"p.png", "--out", "o"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    try {
      ParseRenderOptions(args);
      // Reached only when nothing was thrown; without it an accepted bad option would pass
      // unnoticed.
      ADD_FAILURE() << c.line;
    } catch (const OptionError& e) {
      EXPECT_STREQ(e.what(), c.line);
    }
  }
}

TEST(RenderOptions, AValueIsTakenAsItIsAndAFormatOnlyWhenItIsOne) {
  // --out takes the next word even though it looks like an option, so the first "--video" is a
  // folder name and only the second is the option. A lone "-" counts as an input.
  const RenderOptions o = ParseRenderOptions({"--out", "--video", "--video", "webm", "-"});
  EXPECT_EQ(o.out_dir, "--video");
  EXPECT_EQ(o.video, "webm");
  ASSERT_EQ(o.inputs.size(), 1u);
  EXPECT_EQ(o.inputs[0], "-");
  const RenderOptions p = ParseRenderOptions({"a.png", "--video", "b.png", "--out=o"});
  EXPECT_EQ(p.video, "mp4");
  EXPECT_EQ(p.inputs, (std::vector<std::filesystem::path>{"a.png", "b.png"}));
  EXPECT_EQ(p.out_dir, "o");
}

TEST(RenderOptions, TheHelpIsMadeFromTheOptions) {
  const std::string help = UsageText();
  // rfind with position 0 can match only at the start, so this asks whether the help begins with
  // the usage line.
  EXPECT_EQ(help.rfind("usage: luminota-render [options] PICTURE|FOLDER... --out DIR\n", 0), 0u);
  for (const char* line :
       {"  --out DIR           where the results go (made when missing)\n",
        "  --video [FORMAT]    a video of each walk: mp4 (default), webm or mkv\n",
        "  --tiles SIZE        limited (8 x 5, default) or wide (8 x 10); or L or A\n",
        "  --wav               a 16-bit WAV (NAME.wav) in place of the FLAC file\n",
        "  -h,--help           this help\n"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line << help;
  }
  EXPECT_NE(help.find("exits with 128 + the signal's number.\n"), std::string::npos) << help;
}

TEST(RenderOptions, TheKeysAnswerThenLetTheWalkPlay) {
  // Answers built directly start at mode 13, unlike the parser's default of 1 for sound.
  Answers a;
  a.tiles = 'A';
  const std::string keys = AnswerKeys(a, 1);
  // The first 21 characters are the answers, with the changed tiles letter A in its place. The
  // rest is checked by length alone: 3600 repeats of 13 characters.
  EXPECT_EQ(keys.substr(0, 21), "13\n\n\n0\nB\nS\nA\nR\nR\nS\n\n\n");
  EXPECT_EQ(keys.size(), 21 + 3600 * std::string("{wait 1}{Esc}").size());
}

TEST(ProgressBar, SaysWhatIsDoneHowFastAndWhatIsLeft) {
  // With no time elapsed there is no rate to divide by, so the speed and the time left are
  // omitted.
  EXPECT_EQ(ProgressBarText(0, 8, 0, 0), "[--------------------] 0/8 pictures");
  // 2 of 8 fills 5 of the 20 cells; 2 pictures in 4 seconds is 0.50 a second, 400 / 4 gives 100x,
  // and the 6 left need 12 seconds.
  EXPECT_EQ(ProgressBarText(2, 8, 4, 400),
            "[#####---------------] 2/8 pictures, 0.50 a second, 100x real time, 0:12 left");
  EXPECT_EQ(ProgressBarText(8, 8, 1, 30),
            "[####################] 8/8 pictures, 8.00 a second, 30x real time, 0:00 left");
}

}  // namespace
}  // namespace lum::render

namespace lum::render {
namespace {

TEST(ResultNames, EveryPictureGetsAFolderOfItsOwn) {
  struct Case {
    const char* file;
    const char* folder;
  };
  // A leading dot is escaped, so no folder is hidden or means "." or "..". The percent sign is
  // escaped too, which keeps a literal one distinct from an escape.
  const Case cases[] = {
      {"a.png", "a.png"},
      {"a.gif", "a.gif"},
      {"a-2.bmp", "a-2.bmp"},
      {".png", "%2Epng"},
      {"..png", "%2E.png"},
      {".", "%2E"},
      {"..", "%2E."},
      {"50%.png", "50%25.png"},
      {"a%-2", "a%25-2"},
      {"e\x1b]0;T\a.png", "e%1B]0;T%07.png"},
      {"x\x7f.png", "x%7F.png"},
      {"caf\xc3\xa9.png", "caf\xc3\xa9.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderName(c.file), c.folder) << c.file;
  // A numbered folder is no other picture's name.
  EXPECT_EQ(NumberedName("a.png", 2), "a.png%-2");
  // The percent sign in the real name becomes %25, giving "a.png%25-2", which cannot equal the
  // numbered "a.png%-2".
  EXPECT_NE(FolderName("a.png%-2"), NumberedName("a.png", 2));
  // Long names leave room for the longest suffix within NAME_MAX, and are
  // never cut inside a character or an escape.
  const std::string long_name = std::string(250, 'n') + ".png";
  EXPECT_LE(FileStem(long_name).size() + std::string(".tones.csv").size(), 255u);
  EXPECT_LE(NumberedName(FolderName(long_name), 1024).size(), 255u);
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "\xc3\xa9";
  // The leading x puts the two-byte characters at odd offsets. Without it, a cut at any even
  // length would pass; with it, the size less one must be even.
  const std::string cut = FolderName("x" + wide);
  EXPECT_EQ((cut.size() - 1) % 2, 0u) << cut.size();
  std::string percents(150, '%');
  EXPECT_EQ(FolderName(percents).size() % 3, 0u);
}

TEST(ResultNames, ANameIsShownWithoutActingOnTheTerminal) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // Backslashes are doubled so that a real one cannot pass for an escape. Bytes C2 9B are
  // well-formed UTF-8 but encode a control character, so both are escaped. That literal is split
  // because a hex escape would otherwise absorb the following 2.
  const Case cases[] = {
      {"plain.png", "plain.png"},
      {"e\x1b]0;title\a.png", "e\\x1B]0;title\\x07.png"},
      {"two\nlines.png", "two\\x0Alines.png"},
      {"cr\r.png", "cr\\x0D.png"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad\xff\xc3", "bad\\xFF\\xC3"},
      {"c1\xc2\x9b"
       "2J",
       "c1\\xC2\\x9B2J"},
      {"del\x7f", "del\\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.name), c.shown) << c.name;
}

TEST(RenderJob, AnExitCodeSaysWhyTheWalkFailed) {
  // Code 4 is reported in words, other codes by number, and the last message follows unchanged in
  // whatever language it came.
  EXPECT_EQ(EndOf(4, "luminota: File non trovato"),
            "failed: run-time error: luminota: File non trovato");
  EXPECT_EQ(EndOf(2, "luminota: x.wav: No space left on device"),
            "luminota ended with 2: luminota: x.wav: No space left on device");
  // An empty message drops the colon as well.
  EXPECT_EQ(EndOf(3, ""), "luminota ended with 3");
}

}  // namespace
}  // namespace lum::render
