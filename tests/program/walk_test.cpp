// The walk over the picture, on the headless machine: what each tile plays,
// what it repaints, and what the error trap does with the faults of a walk.
#include "program/walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "program/geometry.h"
#include "program/run_machine.h"
#include "program/services.h"
#include "program/settings_answers.h"
#include "program/sound_settings.h"
#include "runtime/tone/tone_call.h"
#include "support/headless_machine.h"
#include "support/test_support.h"

namespace lum {
namespace {

class CallLog : public ToneCallObserver {
 public:
  void OnCall(const ToneCall& call) override { calls.push_back(call); }
  std::vector<ToneCall> calls;
};

// A machine in `mode` with a picture painted on it, ready to walk.
struct Walk {
  Walk(Single mode, const std::string& keys = "", const std::string& stdout_file = "")
      : machine(keys, {.stdout_file = stdout_file}), s(&machine.services()) {
    s->tone.AddCallObserver(&log);
    s->display.SetScreenMode(ToInteger(mode));
    geometry = ComputeGeometry(mode);
  }
  void Paint(const std::function<int(int, int)>& colour) {
    for (int y = 0; static_cast<Single>(y) <= geometry.MaxY; ++y)
      for (int x = 0; static_cast<Single>(x) <= geometry.MaxX; ++x)
        s->display.PlotPoint(static_cast<Single>(x), static_cast<Single>(y),
                             static_cast<int16_t>(colour(x, y)));
  }
  SoundSettings Settings(const char* letters, Single silence) const {
    return DeriveSoundSettings(geometry, test::Answers(letters, silence));
  }
  void Play(const char* letters, Single silence) {
    PlayPicture(*s, geometry, Settings(letters, silence), controls);
  }
  // Runs the walk as the whole program would, report and ending included.
  int PlayAsProgram(const char* letters, Single silence) {
    const SoundSettings settings = Settings(letters, silence);
    return RunMachine(*s, [&](Services& sv) { PlayPicture(sv, geometry, settings, controls); });
  }
  // The tile calls: every call after the first silence that is not a row rest.
  const ToneCall& Tile(size_t n) const { return log.calls.at(n); }

  test::HeadlessMachine machine;
  Services* s;
  PictureGeometry geometry;
  PlaybackControls controls;
  CallLog log;
};

TEST(Walk, BaseFrequencyIsThePublishedSingle) {
  EXPECT_EQ(ComputeBaseFrequency(), 3.2445731f);
}

TEST(Walk, AUniformTileOfTheSilenceColourPlaysTenPlusCUnitsAt104Hz) {
  for (const int c : {0, 7}) {
    Walk w(13);
    w.Paint([&](int, int) { return c; });
    w.Play("ASARRS", static_cast<Single>(c));
    ASSERT_GT(w.log.calls.size(), 41u);
    EXPECT_EQ(w.log.calls[0].frequency, 0);  // the walk starts with a silence
    EXPECT_EQ(w.log.calls[0].duration, 0);
    EXPECT_EQ(w.Tile(1).frequency, 104) << c;
    EXPECT_EQ(w.Tile(1).duration, 10 + c) << c;
    // Later tiles start from the colour itself: no step from 0.
    EXPECT_EQ(w.Tile(2).duration, 10 + c);
    // After the 40 tiles of a row, the rest between tile rows.
    EXPECT_EQ(w.Tile(41).frequency, 32767);
    EXPECT_EQ(w.Tile(41).duration, 10);
    EXPECT_EQ(w.log.calls.size(), 1u + 20 * 41);
  }
}

TEST(Walk, TwentyNonSilentPixelsAtOctaveFivePlay330Hz) {
  Walk w(13);
  // The first tile (columns 0-7, rows 0-9) has 20 pixels of colour 1.
  w.Paint([](int x, int y) { return (x < 2 && y < 10) ? 1 : 0; });
  w.Play("ASARRS", 0);
  EXPECT_EQ(w.Tile(1).frequency, 330);
}

TEST(Walk, OctaveNineTurnsAPitchSumOf60IntoARestAnd40Into16744Hz) {
  for (const auto& [count, expected] : {std::pair{60, 32767}, std::pair{40, 16744}}) {
    Walk w(13, "9");  // seen by the poll of the first tile: from the second on
    w.Paint([count = count](int x, int y) {
      const bool second_tile = x >= 8 && x < 16 && y < 10;
      return second_tile && (x - 8) * 10 + y < count ? 1 : 0;
    });
    w.Play("ASARRS", 0);
    EXPECT_EQ(w.Tile(2).frequency, expected) << count;
  }
}

TEST(Walk, GaussianRhythmOfAUniformTileGivesTheSpreadOfItsColours) {
  struct Case {
    const char* letters;
    float units;
    int frequency;
  };
  // Wide band: sqrt(80*730 - 240^2) = 28.28, (28.28 - 10) / 4 = 4.57, far above hearing.
  // Narrow band: sqrt(80*730 - 80^2) = 228.04, (228.04 - 10) / 4 = 54.51.
  const Case cases[] = {{"ASARLG", 4.5710678f, 32767}, {"ASARRG", 54.508771f, 32767}};
  for (const auto& c : cases) {
    Walk w(13);
    w.Paint([](int, int) { return 3; });
    w.Play(c.letters, 0);
    EXPECT_NEAR(w.Tile(1).duration, c.units, 1e-4) << c.letters;
    if (c.letters[4] == 'L') {
      EXPECT_EQ(w.Tile(1).frequency, c.frequency);
    }
  }
}

TEST(Walk, EveryPixelHeardIsRepaintedWithItsPartner) {
  Walk w(13);
  w.Paint([](int x, int) { return x < 100 ? 15 : (x < 200 ? 0 : 254); });
  w.Play("ASARRS", 0);
  EXPECT_EQ(w.s->display.ReadPoint(5, 5), 14);
  EXPECT_EQ(w.s->display.ReadPoint(150, 199), 1);
  EXPECT_EQ(w.s->display.ReadPoint(319, 0), 255);
}

// The serpentine order from the bottom right in mode 1: the first tile is
// rows 199-190 and columns 319-312, its first sweep runs up from row 199 and
// its last ends at (312, 199). A lone colour-3 pixel at the end of the path
// adds 3 to the length; anywhere else it adds 6.
TEST(Walk, TheFirstTileFromTheBottomRightEndsItsPathAt312And199) {
  for (const auto& [x, y, units] :
       {std::tuple{312, 199, 0.75f}, std::tuple{319, 199, 1.5f}, std::tuple{312, 190, 1.5f}}) {
    Walk w(1);
    w.Paint([x = x, y = y](int px, int py) { return px == x && py == y ? 3 : 0; });
    w.Play("BDARRS", 0);
    EXPECT_EQ(w.Tile(1).duration, units) << x << "," << y;
  }
}

// Which pixels a tile covers shows in what it has repainted when its note is
// queued: the screen is looked at from the tone call of the first tile.
class FirstTileRepaint : public ToneCallObserver {
 public:
  FirstTileRepaint(Display& display, const PictureGeometry& g) : display_(display), g_(g) {}
  void OnCall(const ToneCall& call) override {
    if (call.index != 1) return;
    for (int y = 0; static_cast<Single>(y) <= g_.MaxY; ++y)
      for (int x = 0; static_cast<Single>(x) <= g_.MaxX; ++x)
        if (display_.PixelAt(x, y) == 1) repainted.emplace_back(x, y);  // 0's partner
  }
  std::vector<std::pair<int, int>> repainted;

 private:
  Display& display_;
  const PictureGeometry& g_;
};

std::vector<std::pair<int, int>> RepaintedAfterFirstTile(int mode, const char* letters) {
  Walk w(static_cast<Single>(mode));
  w.Paint([](int, int) { return 0; });
  FirstTileRepaint seen(w.s->display, w.geometry);
  w.s->tone.AddCallObserver(&seen);
  w.Play(letters, 0);
  return seen.repainted;
}

TEST(Walk, TileExtentsFollowTheStartAndTheScanOrder) {
  struct Case {
    int mode;
    const char* letters;
    int x0, x1, y0, y1;
  };
  const Case cases[] = {
      {13, "ASARRS", 0, 7, 0, 9},         // top left, rows, wide
      {1, "BDARRS", 312, 319, 190, 199},  // bottom right, rows
      {13, "ADACRS", 312, 319, 0, 9},     // columns from the right: 8 columns, 10 rows
      {13, "ASLCRS", 0, 7, 0, 4},         // columns, limited tiles
  };
  for (const auto& c : cases) {
    const auto repainted = RepaintedAfterFirstTile(c.mode, c.letters);
    const size_t expected =
        static_cast<size_t>(c.x1 - c.x0 + 1) * static_cast<size_t>(c.y1 - c.y0 + 1);
    ASSERT_EQ(repainted.size(), expected) << c.letters;
    for (const auto& [x, y] : repainted) {
      EXPECT_TRUE(x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1) << c.letters << x << "," << y;
    }
  }
}

TEST(Walk, AColumnScanFromTheRightStepsColumnsByEight) {
  Walk w(13);
  // Only the tile at columns 304-311, rows 0-9 (the second of the column scan) is colourful.
  w.Paint([](int x, int y) { return x >= 304 && x < 312 && y < 10 ? 1 : 0; });
  w.Play("ADACRS", 0);
  EXPECT_EQ(w.Tile(1).frequency, 104);
  // The first tile of the second column band (call 22, after 20 tiles and a
  // rest): 80 pixels of colour 1 give 3.2445731 × 2^(80/12 + 5) = 10548 Hz and
  // a length of (11 - 10) / 4.
  EXPECT_EQ(w.Tile(22).frequency, 10548);
  EXPECT_EQ(w.Tile(22).duration, 0.25f);
  EXPECT_EQ(w.Tile(21).frequency, 32767);  // the rest after the first band
}

TEST(WalkTrap, AFrequencyOverflowInTheFirstTileEndsTheRunWithOverflow) {
  test::TempDir dir;
  Walk w(13, "", (dir / "out").string());
  w.Paint([](int, int) { return 200; });
  EXPECT_EQ(w.PlayAsProgram("ASARLS", 0), kErrorReportExit);
  const std::string out = test::ReadFile(dir / "out");
  EXPECT_EQ(out.substr(0, 30), "\nOverflow nel riga 0 del modul") << out;
  EXPECT_EQ(w.log.calls.size(), 1u);  // only the silence before the walk
}

TEST(WalkTrap, ANegativeRootInTheFirstTileEndsTheRunBeforeTheTrapIsArmed) {
  // Silence 0.5, colour 0 everywhere, narrow band: 80 * 30 - 80^2 < 0.
  test::TempDir dir;
  Walk w(13, "", (dir / "out").string());
  w.Paint([](int, int) { return 0; });
  EXPECT_EQ(w.PlayAsProgram("ASARRG", 0.5f), kErrorReportExit);
  const std::string out = test::ReadFile(dir / "out");
  EXPECT_EQ(out.substr(0, 45), "\nChiamata di funzione non lecita nel riga 0 d") << out;
  EXPECT_EQ(w.log.calls.size(), 1u);
}

TEST(WalkTrap, AnOverflowInTheTenthTilePlaysThePitchSumAsTheFrequency) {
  Walk w(13);
  w.Paint([](int x, int y) { return x >= 72 && x < 80 && y < 10 ? 100 : 0; });
  w.Play("ASARLS", 0);
  EXPECT_EQ(w.Tile(10).frequency, 8000);  // 80 pixels of 100: the sum itself
  EXPECT_EQ(w.Tile(11).frequency, 104);   // and the walk goes on
}

TEST(WalkTrap, ANegativeRootInALaterTileKeepsTheLengthBuiltSoFar) {
  // Silence 0.5: every pixel counts in the narrow band. The first tile (colour
  // 3) is fine; in the second (colour 0) 80 * 30 - 80^2 is negative, so the
  // length stays 30 and is scaled to (30 - 10) / 4 = 5.
  Walk w(13);
  w.Paint([](int x, int y) { return x < 8 && y < 10 ? 3 : 0; });
  w.Play("ASARRG", 0.5f);
  EXPECT_EQ(w.Tile(2).duration, 5);
}

TEST(WalkTrap, ANegativeLengthInTheFirstTileIsSkippedOnceTheTrapIsArmed) {
  // The answer 0.75 sets mode 1 with a width factor of 0.75: a tile without
  // colour changes whose every pixel counts (silence -1) gets a length of
  // (7.5 - 10) * 0.75 / 4 < 0. The trap is armed before the tone: skipped.
  Walk w(0.75f);
  w.Paint([](int, int) { return 0; });
  w.Play("ASARRS", -1);
  EXPECT_EQ(w.Tile(1).outcome, ToneCall::kError);
  EXPECT_EQ(w.Tile(1).duration, -0.46875f);
  EXPECT_EQ(w.Tile(2).outcome, ToneCall::kError);  // and the walk goes on
}

TEST(LiveKeys, MinusNineTimesGoesThroughZeroBackTo0125) {
  Walk w(13, "---------");
  w.Paint([](int, int) { return 0; });
  w.Play("ASARRS", 0);
  const float expected[] = {10, 8.75f, 7.5f, 6.25f, 5, 3.75f, 2.5f, 1.25f, 0, 1.25f, 1.25f};
  for (size_t tile = 1; tile <= 11; ++tile) {
    EXPECT_EQ(w.Tile(tile).duration, expected[tile - 1]) << tile;
  }
}

TEST(LiveKeys, PlusStarDigitsAndIgnoredKeys) {
  Walk w(13, "++*7{Up}{Esc}{Enter}{Left}{F1}x");
  w.Paint([](int, int) { return 0; });
  w.Play("ASARRS", 0);
  EXPECT_EQ(w.Tile(2).duration, 11.25f);
  EXPECT_EQ(w.Tile(3).duration, 12.5f);
  EXPECT_EQ(w.Tile(4).duration, 10);
  EXPECT_EQ(w.Tile(4).frequency, 104);
  // "7": two octaves above 103.83 Hz, from the next tile on.
  EXPECT_EQ(w.Tile(5).frequency, 415);
  for (size_t tile = 6; tile <= 12; ++tile) {
    EXPECT_EQ(w.Tile(tile).frequency, 415) << tile;
    EXPECT_EQ(w.Tile(tile).duration, 10) << tile;
  }
  EXPECT_EQ(w.controls.Octave, 7);
  EXPECT_EQ(w.controls.NoteScale, 1);
}

}  // namespace
}  // namespace lum
