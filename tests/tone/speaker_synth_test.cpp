// The synthesis from speaker events: high tones come from their squares'
// series between drawn edges, and must give what drawing every edge gives
// (the same however the samples are cut: tone/block_size_test.cpp).
#include "runtime/tone/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/machine_time.h"
#include "tone/sample_renders.h"

namespace lum {
namespace {

TEST(SpeakerSynth, SquaresGiveTheSamplesOfEveryEdgeDrawn) {
  for (const uint32_t rate : {44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    const auto squares = test::RenderSynth(rate, 4096, true);
    const auto edges = test::RenderSynth(rate, 4096, false);
    ASSERT_EQ(squares.size(), edges.size());
    ASSERT_GT(squares.size(), rate);
    double worst = 0;
    size_t differ = 0;
    for (size_t n = 0; n < edges.size(); ++n) {
      worst = std::max(worst, std::fabs(double{squares[n]} - edges[n]));
      if (squares[n] != edges[n]) ++differ;
    }
    // Within what the steps' table holds (a few parts in 10^9 of a jump
    // per edge): mostly the same float, and where not, the next one.
    EXPECT_LT(worst, 1e-7);
    // At most one float step at the volume's scale (0.25 to 0.5).
    EXPECT_LE(worst, std::ldexp(1.0, -25));
    EXPECT_GT(differ, 10000u);
  }
}

}  // namespace
}  // namespace lum
