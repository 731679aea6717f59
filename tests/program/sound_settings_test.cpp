/*
 * Checks how six answer letters and a picture geometry become the start and end, tile size and
 * axis of both loops of a walk, plus its band and rhythm flags. Answers turns a word of letters
 * into the answers, DeriveSoundSettings combines them with the geometry, and the results are
 * compared with written-out numbers.
 */
#include "program/sound_settings.h"

#include <gtest/gtest.h>

#include "program/settings_answers.h"

namespace lum {
namespace {

using test::Answers;

TEST(DeriveSoundSettings, RangesTilesAndAxesFollowTheAnswers) {
  const PictureGeometry mode13 = ComputeGeometry(13);
  struct Case {
    const char* letters;
    Single outer_from, outer_to, outer_tile, inner_from, inner_to, inner_tile;
    bool rows, wide, gauss;
  };
  // The fourth letter decides which axis is the outer one: with R the outer fields describe rows,
  // with C columns. Tile sizes move with their axis: in "BSLCLG" the limited height of 5 lands in
  // inner_tile, because rows are then the inner axis.
  const Case cases[] = {
      // top, left, wide tiles, rows: the first tile is columns 0-7, rows 0-9
      {"ASARLG", 0, 199, 10, 0, 319, 8, true, true, true},
      // bottom, right, limited tiles, rows
      {"BDLRRS", 199, 0, 5, 319, 0, 8, true, false, false},
      // right and columns: the outer axis runs over the columns from 319 down
      {"ADACRS", 319, 0, 8, 0, 199, 10, false, false, false},
      {"BSLCLG", 0, 319, 8, 199, 0, 5, false, true, true},
  };
  for (const auto& c : cases) {
    const SoundSettings s = DeriveSoundSettings(mode13, Answers(c.letters, 3));
    EXPECT_EQ(s.SilenceColour, 3);
    EXPECT_EQ(s.OuterFrom, c.outer_from) << c.letters;
    EXPECT_EQ(s.OuterTo, c.outer_to) << c.letters;
    EXPECT_EQ(s.OuterTile, c.outer_tile) << c.letters;
    EXPECT_EQ(s.InnerFrom, c.inner_from) << c.letters;
    EXPECT_EQ(s.InnerTo, c.inner_to) << c.letters;
    EXPECT_EQ(s.InnerTile, c.inner_tile) << c.letters;
    EXPECT_EQ(s.ScanByRows, c.rows) << c.letters;
    EXPECT_EQ(s.WideBand, c.wide) << c.letters;
    EXPECT_EQ(s.GaussianRhythm, c.gauss) << c.letters;
  }
}

// Bottom and right start at the last row and column of mode 11, 479 and 639, not at the 199 and
// 319 of mode 13.
TEST(DeriveSoundSettings, ModeElevenUsesItsOwnCorners) {
  const SoundSettings s = DeriveSoundSettings(ComputeGeometry(11), Answers("BDARRS"));
  EXPECT_EQ(s.OuterFrom, 479);
  EXPECT_EQ(s.InnerFrom, 639);
}

}  // namespace
}  // namespace lum
