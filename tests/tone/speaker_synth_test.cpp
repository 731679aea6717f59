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

}  // namespace
}  // namespace lum
