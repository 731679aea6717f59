// The samples are the same however the output is cut into blocks: the
// band-limited renderer on its own, the synthesis fed tick by tick, and a
// long silence rendered in one block.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "host/machine_time.h"
#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/speaker_model.h"
#include "runtime/tone/speaker_synth.h"
#include "support/case_name.h"
#include "tone/sample_renders.h"

namespace lum {
namespace {

using Samples = std::vector<float>;

struct BlockRow {
  const char* what;
  std::function<Samples(int block)> render;  // the samples in blocks of `block`
  std::vector<int> blocks;                   // the first gives the samples the others must match
  std::function<void(const Samples&)> also = {};  // what else the samples must show
};

void PrintTo(const BlockRow& row, std::ostream* os) {
  *os << row.what;
}

// The renderer's steps at random, and the samples they reach.
size_t RandomStepsFrames() {
  return test::RandomSteps(2000).back().clock * test::kStepRate / 1'193'182 +
         2 * size_t{BandLimitedStep::kHalfWidth} + 10;
}

// A tone, a silence, a tone above hearing (its mean level), then off; all
// the events given first.
Samples SilenceBetweenTones(int block) {
  const SpeakerEvent events[] = {{10, SpeakerEvent::kStart, 0},   {10, SpeakerEvent::kCount, 2712},
                                 {40, SpeakerEvent::kOff, 0},     {900, SpeakerEvent::kStart, 0},
                                 {900, SpeakerEvent::kCount, 51}, {1500, SpeakerEvent::kOff, 0}};
  SpeakerSynth synth(48000, 0.25f);
  for (const auto& e : events) synth.Apply(e);
  const int total = static_cast<int>(FirstFrameOfTick(2000, 48000));
  Samples out(static_cast<size_t>(total));
  for (int at = 0; at < total; at += block)
    synth.Render(out.data() + at, std::min(block, total - at));
  return out;
}

const BlockRow kRows[] = {
    {"the renderer's random steps",
     [](int block) {
       return test::RenderSteps(test::RandomSteps(2000), RandomStepsFrames(), block);
     },
     {static_cast<int>(RandomStepsFrames()), 1, 3, 64, 1000}},
    // A block longer than the renderer's pieces, with steps inside and after.
    {"the renderer's long block",
     [](int block) {
       return test::RenderSteps({{1000, 1.0}, {400'000, -1.0}, {900'000, 0.0}}, 100'000, block);
     },
     {100'000, 333},
     [](const Samples& y) { EXPECT_EQ(y.back(), 0.0f); }},
    {"the synthesis at 44100 Hz",
     [](int block) { return test::RenderSynth(44100, block, true); },
     {1 << 20, 1, 7, 82, 700}},
    {"the synthesis at 48000 Hz",
     [](int block) { return test::RenderSynth(48000, block, true); },
     {1 << 20, 1, 7, 82, 700}},
    {"a silence in one block",
     &SilenceBetweenTones,
     {4096, 1},
     [](const Samples& y) {
       EXPECT_NE(y[static_cast<size_t>(FirstFrameOfTick(20, 48000))], 0.0f);  // the tone sounds
       EXPECT_EQ(y[static_cast<size_t>(FirstFrameOfTick(1900, 48000))], 0.0f);
     }},
};

class BlockSizes : public ::testing::TestWithParam<BlockRow> {};

TEST_P(BlockSizes, GiveTheSameSamples) {
  const BlockRow& row = GetParam();
  const Samples whole = row.render(row.blocks.front());
  for (size_t i = 1; i < row.blocks.size(); ++i) {
    SCOPED_TRACE(row.blocks[i]);
    EXPECT_EQ(row.render(row.blocks[i]), whole);
  }
  if (row.also) row.also(whole);
}

INSTANTIATE_TEST_SUITE_P(Renders, BlockSizes, ::testing::ValuesIn(kRows), [](const auto& info) {
  return test::CaseName(info.index, info.param.what);
});

}  // namespace
}  // namespace lum
