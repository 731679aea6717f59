// The figures a walk is judged by, from its tone log, and the distance of
// a prepared picture from its photograph.
#include "image/sound_figures.h"

#include <gtest/gtest.h>

#include "image/tool_error.h"
#include "tools/image_tool_support.h"

namespace lum::image {
namespace {

// Seconds in one tick of the log, about 1.7 ms: 2048 periods of the PC timer's 1,193,182 Hz clock.
// A tone of 99 ticks lasts about 0.17 s.
constexpr double kTick = 2048.0 / 1'193'182.0;
const std::string kHeader = "index,tick,frequency,duration,outcome,ticks,divisor\n";

TEST(WalkFigures, FromTheTonesPlayedRestsLeftOut) {
  // Rows 0 and 4 are silences, which leaves five notes. They make four neighbouring pairs, and
  // only 262 after 262 repeats, hence 0.25. Sorted, their ticks are 33, 66, 99, 165 and 330, so
  // the median is 99. The minutes run to the last row's starting tick, 1200, without its own 33.
  const std::string log = kHeader +
                          "0,0,0,0,silence,,\n"
                          "1,10,262,5,tone,165,4554\n"
                          "2,175,262,10,tone,330,4554\n"
                          "3,505,523,3,tone,99,2281\n"
                          "4,604,32767,5,silence,,\n"
                          "5,700,440,2,tone,66,2712\n"
                          "6,1200,25000,1,tone,33,48\n";
  const WalkFigures f = FiguresOfToneLog(log);
  EXPECT_EQ(f.notes, 5u);
  EXPECT_EQ(f.pitches, 3u);  // 25,000 Hz is not heard
  EXPECT_DOUBLE_EQ(f.repeat_share, 0.25);
  EXPECT_DOUBLE_EQ(f.median_s, 99 * kTick);
  EXPECT_DOUBLE_EQ(f.longest_s, 330 * kTick);
  EXPECT_DOUBLE_EQ(f.minutes, 1200 * kTick / 60);
}

TEST(WalkFigures, AnEvenCountTakesTheMiddleTwo) {
  const WalkFigures f = FiguresOfToneLog(kHeader + "0,5,100,1,tone,10,1\n1,9,200,1,tone,30,1\n");
  EXPECT_DOUBLE_EQ(f.median_s, 20 * kTick);
  EXPECT_DOUBLE_EQ(f.repeat_share, 0);
  // A header with no rows is a valid log of no notes, unlike the empty text refused in the next
  // test.
  EXPECT_EQ(FiguresOfToneLog(kHeader).notes, 0u);
}

TEST(WalkFigures, ATextThatIsNoToneLogIsRefused) {
  // In order: another kind of file, nothing at all, a row without its divisor, a tick that is no
  // number, and a negative length.
  for (const std::string& bad :
       {std::string("RIFF...."), std::string(""), kHeader + "0,5,100,1,tone,10\n",
        kHeader + "0,x,100,1,tone,10,1\n", kHeader + "0,5,100,1,tone,-3,1\n"}) {
    EXPECT_THROW(FiguresOfToneLog(bad), ToolError) << bad;
  }
}

// Distances are in OKLab, where black to white is 1. Half white averages to 0.5 in linear light,
// whose lightness is the cube root, about 0.794, just under the last check's 0.8.
TEST(BlurredDeltaE, NothingForThePictureItselfAndTheWholeLightForBlackOnWhite) {
  IndexedPicture shown;
  shown.width_px = 64;
  shown.height_px = 48;
  shown.palette = {{0, 0, 0}, {255, 255, 255}};
  for (int y = 0; y < 48; ++y) {
    // A checkerboard: pixels side by side always differ, so the pattern has no larger patches that
    // a blur would leave visible.
    for (int x = 0; x < 64; ++x) shown.colours.push_back(static_cast<uint8_t>((x + y) % 2));
  }
  EXPECT_LT(BlurredDeltaE(test::ToRgb(shown), FitMode::kStretch, shown), 1e-3);
  IndexedPicture black = shown;
  std::fill(black.colours.begin(), black.colours.end(), 0);
  IndexedPicture white = shown;
  std::fill(white.colours.begin(), white.colours.end(), 1);
  EXPECT_NEAR(BlurredDeltaE(test::ToRgb(white), FitMode::kStretch, black), 1.0, 1e-3);
  // A pattern of half white is far nearer its blurred grey than black is.
  EXPECT_LT(BlurredDeltaE(test::ToRgb(shown), FitMode::kStretch, black), 0.8);
}

}  // namespace
}  // namespace lum::image
