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

TEST(SpeakerSynth, AQuietStretchSkippedGivesWhatRenderingItGives) {
  for (const uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    SpeakerSynth rendered(rate, 0.25f), skipped(rate, 0.25f);
    const auto events = test::SynthEvents();
    for (SpeakerSynth* synth : {&rendered, &skipped}) {
      for (const SpeakerEvent& e : events) synth->Apply(e);
      synth->KnowThrough(events.back().tick + 1);
    }
    // Both play until all that was given has sounded.
    std::vector<float> a(64), b(64);
    while (!rendered.Quiet()) {
      rendered.Render(a.data(), 64);
      skipped.Render(b.data(), 64);
      ASSERT_EQ(a, b);
    }
    ASSERT_TRUE(skipped.Quiet());
    // A minute of nothing, rendered by one and passed over by the other.
    const uint64_t quiet_from = rendered.next_sample(), wake = quiet_from + uint64_t{60} * rate;
    std::vector<float> silence(wake - quiet_from);
    rendered.Render(silence.data(), static_cast<int>(silence.size()));
    const float level = skipped.SkipTo(wake);
    EXPECT_EQ(skipped.next_sample(), wake);
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [&](float s) { return s == level; }));
    // And the tones after it are the same to the sample.
    const uint64_t later = TickAtFrame(wake, rate) + 10;
    for (SpeakerSynth* synth : {&rendered, &skipped}) {
      for (SpeakerEvent e : events) {
        e.tick += later;
        synth->Apply(e);
      }
      synth->KnowThrough(later + events.back().tick + 1);
    }
    std::vector<float> after_a(rendered.FinalFrames()), after_b(after_a.size());
    ASSERT_EQ(skipped.FinalFrames(), after_a.size());
    rendered.Render(after_a.data(), static_cast<int>(after_a.size()));
    skipped.Render(after_b.data(), static_cast<int>(after_b.size()));
    EXPECT_EQ(after_a, after_b);
    EXPECT_GT(std::count_if(after_a.begin(), after_a.end(), [&](float s) { return s != level; }),
              1000);
  }
}

}  // namespace
}  // namespace lum
