// The tap between the audio callback and the window's WAV: a silence the
// device slept through goes in as its length and comes out as its zeros,
// in its place; and the recording writes a silence only when a sound or
// the end follows it, to the same bytes.
#include "runtime/tone/sample_tap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <vector>

#include "host/machine_time.h"
#include "runtime/tone/tap_recording.h"
#include "runtime/tone/wav_writer.h"
#include "support/test_support.h"

namespace lum {
namespace {

// Samples (a run of zeros where `silence` > 0) as put in, in order.
struct Piece {
  std::vector<float> samples;
  uint64_t silence = 0;
};

std::vector<float> Expanded(const std::vector<Piece>& pieces) {
  std::vector<float> all;
  for (const Piece& p : pieces) {
    all.insert(all.end(), p.samples.begin(), p.samples.end());
    all.insert(all.end(), p.silence, 0.0f);
  }
  return all;
}

TEST(SampleTap, ASilenceComesOutAsItsZerosInItsPlace) {
  const std::vector<float> a = {0.5f, -0.25f, 0.125f}, b = {-1.0f, 1.0f};
  const std::vector<std::vector<Piece>> cases = {
      {{a, 0}, {{}, 10}, {b, 0}},
      {{{}, 5}, {a, 7}, {b, 3}},
      {{a, (uint64_t{1} << 24) + 3}, {b, 0}},  // a length past one half of its count
      {{a, 1}, {{}, 1}, {b, 1}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    for (const size_t max : {size_t{1}, size_t{4}, size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << "case " << c << ", taken " << max << " at a time");
      SampleTap tap;
      for (const Piece& p : cases[c]) {
        tap.Put(p.samples.data(), p.samples.size());
        tap.PutSilence(p.silence);
      }
      const std::vector<float> expected = Expanded(cases[c]);
      EXPECT_EQ(tap.offered(), expected.size());
      std::vector<float> taken, block(max);
      for (size_t n; (n = tap.Take(block.data(), max)) > 0;) {
        taken.insert(taken.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n));
      }
      EXPECT_EQ(taken, expected);
      EXPECT_EQ(tap.lost(), 0u);
    }
  }
}

// The ring read a batch at a time: every Take hands out as much as there
// is, up to its most, in the order it went in, and the writer never sleeps
// while values are left of a batch.
TEST(SampleTap, ABatchTakenFromTheRingComesOutWholeAndInOrder) {
  struct Step {
    enum Kind { kPut, kSilence, kTake, kWait } kind;
    size_t count;  // values put, zeros, most taken
  };
  using S = Step;
  // `round` `times` over, after `first`.
  const auto repeated = [](std::vector<Step> first, const std::vector<Step>& round, int times) {
    for (int i = 0; i < times; ++i) first.insert(first.end(), round.begin(), round.end());
    return first;
  };
  struct Case {
    const char* what;
    size_t capacity;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"empty, then taken none at a time",
       1 << 18,
       {{S::kTake, 16}, {S::kPut, 3}, {S::kTake, 0}, {S::kTake, 16}, {S::kTake, 16}}},
      {"values left of a batch",
       1 << 18,
       {{S::kPut, 5}, {S::kTake, 2}, {S::kWait, 0}, {S::kTake, 2}, {S::kWait, 0}, {S::kTake, 9}}},
      {"a marker mid-batch, its zeros past the take", 1 << 18,
       repeated({{S::kPut, 3}, {S::kSilence, 10}, {S::kPut, 2}, {S::kTake, 5}, {S::kWait, 0}},
                {{S::kTake, 4}}, 3)},
      {"a marker taken one value at a time", 1 << 18,
       repeated({{S::kPut, 1}, {S::kSilence, 2}, {S::kPut, 1}}, {{S::kTake, 1}}, 5)},
      {"the ring wraps, markers across its end", 7,
       repeated({}, {{S::kPut, 4}, {S::kSilence, 3}, {S::kTake, 5}, {S::kPut, 2}, {S::kTake, 100}},
                20)},
      {"markers after whole blocks of samples and within one",
       1 << 18,
       {{S::kPut, 32},
        {S::kSilence, 4},
        {S::kPut, 21},
        {S::kSilence, 2},
        {S::kPut, 20},
        {S::kTake, 40},
        {S::kTake, 100}}},
      {"a marker across two batches",
       1 << 18,
       {{S::kPut, 1023}, {S::kSilence, 5}, {S::kPut, 1500}, {S::kTake, 1025}, {S::kTake, 4096}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SampleTap tap(c.capacity);
    std::vector<float> expected, taken;
    float next = 0.0f;
    for (const Step& step : c.steps) {
      if (step.kind == S::kPut) {
        std::vector<float> values(step.count);
        for (float& v : values) v = next += 1.0f / 1024;
        tap.Put(values.data(), values.size());
        expected.insert(expected.end(), values.begin(), values.end());
      } else if (step.kind == S::kSilence) {
        tap.PutSilence(step.count);
        expected.insert(expected.end(), step.count, 0.0f);
      } else if (step.kind == S::kTake) {
        std::vector<float> block(step.count + 1, -9.0f);
        const size_t n = tap.Take(block.data(), step.count);
        EXPECT_EQ(n, std::min(step.count, expected.size() - taken.size()));
        EXPECT_EQ(block[step.count], -9.0f) << "written past the most";
        taken.insert(taken.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n));
      } else {
        // Something is left to take: the writer must not sleep.
        auto waited = std::async(std::launch::async, [&] { tap.WaitForMore(); });
        const bool woke = waited.wait_for(test::kPatience) == std::future_status::ready;
        if (!woke) tap.Wake();
        EXPECT_TRUE(woke) << "asleep with " << expected.size() - taken.size() << " left";
      }
    }
    std::vector<float> block(4096);
    for (size_t n; (n = tap.Take(block.data(), block.size())) > 0;) {
      taken.insert(taken.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n));
    }
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(tap.lost(), 0u);
    EXPECT_EQ(tap.offered(), expected.size());
  }
}

// The writer's stop may come between its empty take and its wait: the wait
// must end all the same, or the recording's thread is never joined.
TEST(SampleTap, AWakeBeforeTheWaitIsNotLost) {
  SampleTap tap;
  tap.Wake();
  auto waited = std::async(std::launch::async, [&] { tap.WaitForMore(); });
  ASSERT_EQ(waited.wait_for(test::kPatience), std::future_status::ready);
}

TEST(TapRecording, AWavWithSilencesKeptAsTheirLengthHasTheSameBytes) {
  constexpr uint32_t kRate = 48000;
  std::vector<float> sound(3000);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<float>(i % 97) / 200.0f - 0.2f;
  const std::vector<float> zeros(4096, 0.0f);
  const uint64_t end_tick = 2000;  // beyond all that is put: the rest is silence
  for (const bool float_samples : {false, true}) {
    SCOPED_TRACE(float_samples ? "float" : "16-bit dithered");
    test::TempDir dir;
    std::vector<float> all;
    {
      SampleTap tap;
      SoundFileOptions files;
      files.wav_file = (dir / "tap.wav").string();
      files.sample_rate = kRate;
      files.wav_float = float_samples;
      TapRecording recording(tap, files);
      const auto put = [&](const std::vector<float>& s, size_t count) {
        tap.Put(s.data(), count);
        all.insert(all.end(), s.begin(), s.begin() + static_cast<ptrdiff_t>(count));
      };
      put(sound, sound.size());
      put(zeros, zeros.size());  // silence played
      tap.PutSilence(50'000);    // silence slept through
      all.insert(all.end(), 50'000, 0.0f);
      put(sound, 1000);
      put(zeros, 100);
      recording.OnEnd(end_tick);
      recording.Finish();
    }
    all.resize(FirstFrameOfTick(end_tick, kRate), 0.0f);
    {
      WavWriter straight((dir / "straight.wav").string(), kRate, float_samples);
      straight.Write(all.data(), all.size());
      straight.Close();
    }
    EXPECT_EQ(test::ReadFile(dir / "tap.wav"), test::ReadFile(dir / "straight.wav"));
  }
}

}  // namespace
}  // namespace lum
