// Points: rounding ties to even, clipping without error, the colour each
// mode keeps, the last referenced point, and the text screen's refusal.
#include <gtest/gtest.h>

#include "display/screen_machine.h"

namespace lum {
namespace {

using test::RaisedError;
using test::ScreenMachine;

// Colours are plotted in rising order over one another, so a plot that only added bits would show:
// 2 over 1 would read back as 3. The fifth point, at a third of the width, falls inside a byte of
// the packed modes: 320 / 3 is 106 and 640 / 3 is 213, neither a multiple of 8.
TEST(Points, EveryModeKeepsEachOfItsColoursAtEveryCorner) {
  for (int mode : {1, 2, 7, 8, 9, 10, 11, 12, 13}) {
    SCOPED_TRACE(mode);
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    const int w = m.display.mode().width_px, h = m.display.mode().height_px;
    for (int colour = 0; colour < m.display.mode().colours; ++colour) {
      for (auto [x, y] :
           {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 3, h / 2}}) {
        m.display.PlotPoint(static_cast<float>(x), static_cast<float>(y),
                            static_cast<int16_t>(colour));
        ASSERT_EQ(m.display.ReadPoint(static_cast<float>(x), static_cast<float>(y)), colour);
      }
    }
  }
}

TEST(Points, APointChangesOnlyItsOwnPixel) {
  for (int mode : {1, 2, 7, 10, 11, 13}) {
    SCOPED_TRACE(mode);
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(mode));
    test::FillPattern(m.display);
    auto expected = test::Pixels(m.display);
    const int top = m.display.mode().colours - 1;
    m.display.PlotPoint(9, 5, static_cast<int16_t>(top));
    // Pixels lists rows one after another, so (9, 5) is entry 5 * width + 9, or 1609 in mode 13.
    // The top colour has all of the mode's bits set, so a write that spilled into a neighbour
    // would tend to show.
    expected[5 * m.display.mode().width_px + 9] = top;
    EXPECT_EQ(test::Pixels(m.display), expected);
  }
}

TEST(Points, ColoursAreReducedToTheMode) {
  struct Case {
    int mode, colour, kept;
  };
  // The rows fit two steps: the colour is cut to its low byte, then limited to the mode's highest
  // colour. In mode 12, 256 becomes 0 and 16 becomes 15, while -1 becomes 255 and then 15. In mode
  // 13, 300 becomes 44.
  const Case cases[] = {
      {12, 16, 15},  {12, 256, 0}, {12, 4, 4},   {12, -1, 15}, {13, 300, 44}, {13, 255, 255},
      {13, -1, 255}, {2, 2, 1},    {2, 256, 0},  {2, 0, 0},    {11, 77, 1},   {1, 7, 3},
      {1, 2, 2},     {1, 259, 3},  {10, 200, 3}, {7, 15, 15},  {8, 31, 15},   {9, 16, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " colour " + std::to_string(c.colour));
    ScreenMachine m;
    m.display.SetScreenMode(static_cast<int16_t>(c.mode));
    // Without this first plot, the cases that keep 0 would pass on a cleared screen even if the
    // second plot did nothing.
    m.display.PlotPoint(2, 2, 1);
    m.display.PlotPoint(2, 2, static_cast<int16_t>(c.colour));
    EXPECT_EQ(m.display.ReadPoint(2, 2), c.kept);
  }
}

TEST(Points, CoordinatesRoundTiesToEvenAndOutsideIsNoError) {
  ScreenMachine m;
  m.display.SetScreenMode(12);
  m.display.PlotPoint(2, 0, 6);
  m.display.PlotPoint(639, 0, 9);
  // Rounding halves up would read (3, 1) here, which is still 0.
  EXPECT_EQ(m.display.ReadPoint(2.5f, 0.5f), 6);   // (2, 0)
  EXPECT_EQ(m.display.ReadPoint(1.5f, -0.5f), 6);  // also (2, 0)
  EXPECT_EQ(m.display.ReadPoint(-1, 0), -1);
  EXPECT_EQ(m.display.ReadPoint(639.5f, 0), -1);  // 640
  EXPECT_EQ(m.display.ReadPoint(638.5f, 0), 0);   // 638
  EXPECT_EQ(m.display.ReadPoint(639.4f, 0), 9);
  EXPECT_EQ(m.display.ReadPoint(0, 480), -1);
  EXPECT_EQ(m.display.ReadPoint(0, -0.5f), 0);  // -0 is row 0
  EXPECT_EQ(m.display.ReadPoint(1e30f, 0), -1);

  const auto before = test::Pixels(m.display);
  // A 0 from RaisedError means that nothing was raised. The snapshot comparison then rules out
  // wrapping: with unclipped row arithmetic, (640, 0) would land on (0, 1) and (-1, 479) on (639,
  // 478).
  EXPECT_EQ(RaisedError([&] { m.display.PlotPoint(640, 0, 4); }), 0);
  EXPECT_EQ(RaisedError([&] { m.display.PlotPoint(-1, 479, 4); }), 0);
  EXPECT_EQ(RaisedError([&] { m.display.PlotPoint(5, 480, 4); }), 0);
  EXPECT_EQ(test::Pixels(m.display), before);
}

TEST(Points, APlotBecomesTheLastReferencedPointInsideOrNotAndAReadDoesNot) {
  ScreenMachine m;
  m.display.SetScreenMode(13);
  EXPECT_EQ(m.display.last_point(), std::make_pair(160, 100));
  m.display.PlotPoint(10.5f, 3.5f, 1);
  EXPECT_EQ(m.display.last_point(), std::make_pair(10, 4));
  // The point is off the screen, so no pixel is set, yet its coordinates are kept unclipped.
  m.display.PlotPoint(400, -7, 1);
  EXPECT_EQ(m.display.last_point(), std::make_pair(400, -7));
  m.display.ReadPoint(5, 5);
  EXPECT_EQ(m.display.last_point(), std::make_pair(400, -7));
}

TEST(Points, TheTextScreenRefusesPointsAndBlockCorners) {
  ScreenMachine m;
  EXPECT_EQ(RaisedError([&] { m.display.PlotPoint(0, 0, 1); }), 5);
  EXPECT_EQ(RaisedError([&] { m.display.ReadPoint(0, 0); }), 5);
  // Setting the start point raises nothing even in text mode; the refusal comes when it is taken.
  m.display.SetStartPoint(0, 0);
  EXPECT_EQ(RaisedError([&] { m.display.TakeStartPoint(); }), 5);
}

TEST(Points, TheStartPointIsTakenOnceThenTheLastPointStandsIn) {
  ScreenMachine m;
  m.display.SetScreenMode(1);
  m.display.SetStartPoint(0, 0);
  m.display.PlotPoint(30, 40, 1);
  // The plot in between moves the last point but leaves the pending start point alone. Taking uses
  // up the pending point without changing the last one, so the second call gives (30, 40).
  EXPECT_EQ(m.display.TakeStartPoint(), std::make_pair(0, 0));
  EXPECT_EQ(m.display.TakeStartPoint(), std::make_pair(30, 40));
}

}  // namespace
}  // namespace lum
