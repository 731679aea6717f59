#include "render/render_options.h"

#include <gtest/gtest.h>

#include "render/progress_bar.h"

namespace lum::render {
namespace {

std::string AnswersOf(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"p.png", "--out", "o"};
  args.insert(args.end(), extra.begin(), extra.end());
  const Answers a = ParseRenderOptions(args).answers;
  return std::to_string(a.mode) + " " + a.silence + " " +
         std::string{a.rows, a.columns, ' ', a.tiles, a.scan, a.band, a.rhythm};
}

TEST(RenderOptions, TheAnswersAreSpelledAsWordsOrAsTheDialoguesLetters) {
  struct Case {
    std::vector<std::string> args;
    const char* answers;
  };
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
  };
  for (const auto& c : cases) EXPECT_EQ(AnswersOf(c.args), c.answers) << c.args.size();
}

TEST(RenderOptions, NonsenseIsRefusedInOneLine) {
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
  EXPECT_EQ(ParseRenderOptions({"--video", "p.png", "--out", "o"}).inputs.at(0), "p.png");
}

TEST(RenderOptions, TheKeysAnswerThenLetTheWalkPlay) {
  Answers a;
  a.tiles = 'A';
  const std::string keys = AnswerKeys(a, 1);
  EXPECT_EQ(keys.substr(0, 21), "13\n\n\n0\nB\nS\nA\nR\nR\nS\n\n\n");
  EXPECT_EQ(keys.size(), 21 + 3600 * std::string("{wait 1}{Esc}").size());
}

TEST(ProgressBar, SaysWhatIsDoneHowFastAndWhatIsLeft) {
  EXPECT_EQ(ProgressBarText(0, 8, 0, 0), "[--------------------] 0/8 pictures");
  EXPECT_EQ(ProgressBarText(2, 8, 4, 400),
            "[#####---------------] 2/8 pictures, 0.50 a second, 100x real time, 0:12 left");
  EXPECT_EQ(ProgressBarText(8, 8, 1, 30),
            "[####################] 8/8 pictures, 8.00 a second, 30x real time, 0:00 left");
}

}  // namespace
}  // namespace lum::render
