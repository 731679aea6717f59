// The synthesis from speaker events: high tones come from their squares'
// series between drawn edges, and must give what drawing every edge gives,
// the same however the samples are cut into blocks and whenever the events
// come.
#include "runtime/tone/speaker_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/machine_time.h"

namespace lum {
namespace {

using Kind = SpeakerEvent::Kind;

// Tones high and low, some of them a few ticks long, counts rewritten while
// the square runs, the speaker off and on again.
std::vector<SpeakerEvent> Events() {
  std::vector<SpeakerEvent> e;
  uint64_t tick = 3;
  const auto add = [&](uint64_t ticks_later, Kind kind, uint16_t divisor = 0) {
    tick += 8 * ticks_later;
    e.push_back({tick, kind, divisor});
  };
  add(0, SpeakerEvent::kStart);
  add(0, SpeakerEvent::kCount, 113);
  add(40, SpeakerEvent::kCount, 114);
  add(1, SpeakerEvent::kCount, 60);
  add(30, SpeakerEvent::kCount, 2712);
  add(9, SpeakerEvent::kCount, 540);  // 21.7 samples a period at 48 kHz, 20 at 44.1
  add(30, SpeakerEvent::kCount, 397);
  add(1, SpeakerEvent::kCount, 396);
  add(25, SpeakerEvent::kOff);
  add(2, SpeakerEvent::kStart);
  add(0, SpeakerEvent::kCount, 201);
  add(60, SpeakerEvent::kCount, 201);
  add(20, SpeakerEvent::kCount, 30);
  add(5, SpeakerEvent::kCount, 155);  // 7.7 kHz: at 44.1 kHz its third folds back from 23.1
  add(20, SpeakerEvent::kCount, 30);
  add(5, SpeakerEvent::kCount, 77);
  add(33, SpeakerEvent::kOff);
  return e;
}

// Events given tick by tick, and after each tick the samples it made final,
// in blocks of at most `block`.
std::vector<float> Render(uint32_t rate, int block, bool whole_squares) {
  SpeakerSynth synth(rate, 0.25f, whole_squares);
  const auto events = Events();
  std::vector<float> out;
  size_t next = 0;
  const uint64_t last = events.back().tick + 3;
  for (uint64_t tick = 0; tick <= last; ++tick) {
    while (next < events.size() && events[next].tick == tick) synth.Apply(events[next++]);
    synth.KnowThrough(tick + 1);
    for (uint64_t final = synth.FinalFrames(); final > 0;) {
      const int n = static_cast<int>(std::min<uint64_t>(final, static_cast<uint64_t>(block)));
      out.resize(out.size() + static_cast<size_t>(n));
      synth.Render(&out[out.size() - static_cast<size_t>(n)], n);
      final -= static_cast<uint64_t>(n);
    }
  }
  return out;
}

TEST(SpeakerSynth, SquaresGiveTheSamplesOfEveryEdgeDrawn) {
  for (const uint32_t rate : {44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    const auto squares = Render(rate, 4096, true);
    const auto edges = Render(rate, 4096, false);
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

TEST(SpeakerSynth, BlocksOfAnySizeGiveTheSameSamples) {
  for (const uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    const auto whole = Render(rate, 1 << 20, true);
    for (const int block : {1, 7, 82, 700}) {
      SCOPED_TRACE(block);
      EXPECT_EQ(Render(rate, block, true), whole);
    }
  }
}

TEST(SpeakerSynth, AQuietStretchSkippedGivesWhatRenderingItGives) {
  for (const uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    SpeakerSynth rendered(rate, 0.25f), skipped(rate, 0.25f);
    const auto events = Events();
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
