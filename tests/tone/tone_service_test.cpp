/*
 * Drives PlayTone on a fixture whose clock stands still until a test sleeps or a call has to wait,
 * so f.now() shows exactly how long a call blocked. A test queues tones, moves the clock past the
 * last possible event and compares the whole speaker log: Start, a Count with a divisor per tone,
 * then Off. Comparing the whole list also catches extra events. state() shows the queue between
 * calls.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "runtime/tone/tone_arithmetic.h"
#include "tone/tone_fixture.h"

namespace lum {
namespace {

using test::Count;
using test::Off;
using test::Start;
using test::ToneFixture;
using Events = std::vector<SpeakerEvent>;

// Gives 0 when the call succeeds, so a missing error shows up as 0 against the expected 5.
// Exceptions other than RunTimeError pass through and fail the test.
int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunTimeError& e) {
    return static_cast<int>(e.number());
  }
  return 0;
}

// The divisors are 1193182 Hz over the frequency, rounded down: 440 gives 2711 and 32767 gives 36.
// Duration 1 is 33 ticks, so the second tone starts at 1 + 33 = 34 and its 66 ticks end at 100.
TEST(ToneService, SecondCallReturnsWhenTheFirstToneHasOneTickLeft) {
  ToneFixture f;
  f.tone().PlayTone(440, 1);
  EXPECT_EQ(f.now(), 0u);
  f.clock().SleepUntil(SecondsToTicks(0.010));
  f.tone().PlayTone(32767, 2);
  // 33 ticks of 440.13 Hz from tick 1: the call returns at the start of the
  // last one, 56.6 ms after the first call.
  EXPECT_EQ(f.now(), 33u);
  EXPECT_EQ(f.tone().state().waiting, 1);
  EXPECT_EQ(f.tone().state().ticks_left, 1);
  f.clock().SleepUntil(200);
  EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 2711), Count(34, 36), Off(100)}));
  EXPECT_FALSE(f.tone().state().running);
}

// Until tick 1 the first tone counts as waiting with no ticks left, so a second one can be queued
// at once. The third call blocks to tick 33, the last tick of the first tone.
TEST(ToneService, CallBeforeTheFirstTickDoesNotWait) {
  ToneFixture f;
  f.tone().PlayTone(440, 1);
  f.tone().PlayTone(500, 1);  // counters read 1 waiting, 0 ticks left
  EXPECT_EQ(f.now(), 0u);
  EXPECT_EQ(f.tone().state().waiting, 2);
  f.tone().PlayTone(600, 1);  // 2 waiting: waits for 1 waiting OR 1 tick left
  EXPECT_EQ(f.now(), 33u);
  f.clock().SleepUntil(300);
  EXPECT_EQ(f.speaker.events,
            (Events{Start(0), Count(1, 2711), Count(34, 2386), Count(67, 1988), Off(100)}));
}

TEST(ToneService, LongSequenceFollowsWithoutGapOrDrift) {
  ToneFixture f;
  const Single durations[] = {1, 0.5f, 18.2f, 0.05f, 2, 0.25f, 3, 0.75f, 1.25f, 7};
  Events expected{Start(0)};
  // The speaker starts at tick 0 but the first divisor goes in at tick 1. From there each start is
  // the sum of the lengths before it, so a single lost or extra tick would shift all later events.
  uint64_t start = 1;
  for (int round = 0; round < 5; ++round) {
    for (const Single d : durations) {
      f.tone().PlayTone(1000, d);
      expected.push_back(Count(start, 1193));
      start += RecordTicks(ClassifyDuration(d).units22);
    }
  }
  f.clock().SleepUntil(start + 10);
  expected.push_back(Off(start));
  EXPECT_EQ(f.speaker.events, expected);
}

// Frequencies 5 and -7 would raise an error with a normal duration; here they pass because zero
// duration is handled first.
TEST(ToneService, ZeroDurationSilencesAtOnceWithoutLookingAtTheFrequency) {
  ToneFixture f;
  f.tone().PlayTone(5, 0);  // idle: nothing at all
  EXPECT_TRUE(f.speaker.events.empty());
  f.tone().PlayTone(440, 5);
  f.tone().PlayTone(880, 5);
  f.clock().SleepUntil(10);
  f.tone().PlayTone(-7, 0);
  EXPECT_EQ(f.now(), 10u);
  const auto state = f.tone().state();
  EXPECT_EQ(state.waiting, 0);
  EXPECT_EQ(state.ticks_left, 0);
  EXPECT_FALSE(state.running);
  // At 33 ticks per unit the two tones would have lasted until tick 331, so a surviving one would
  // show by 400.
  f.clock().SleepUntil(400);
  EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 2711), Off(10)}));
}

TEST(ToneService, TinyDurationHasNoEffectAtAll) {
  ToneFixture f;
  f.tone().PlayTone(440, 1);
  f.clock().SleepUntil(5);
  f.tone().PlayTone(-3, 0.02f);  // no wait, no check, no silencing
  EXPECT_EQ(f.now(), 5u);
  // The tone started at tick 1 with 33 ticks; four have gone by tick 5, leaving 29.
  EXPECT_EQ(f.tone().state().ticks_left, 29);
  f.clock().SleepUntil(100);
  EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 2711), Off(34)}));
}

TEST(ToneService, BadDurationsRaiseFiveAtOnce) {
  // -0.0f compares equal to 0 yet must raise the error instead of silencing, so the sign itself
  // counts.
  for (const Single d : {-1.0f, -0.0f, 70000.0f}) {
    SCOPED_TRACE(d);
    ToneFixture f;
    f.tone().PlayTone(440, 1);
    EXPECT_EQ(ErrorOf([&] { f.tone().PlayTone(440, d); }), 5);
    // The clock has not moved and the first tone is still queued: a bad duration is refused before
    // any waiting.
    EXPECT_EQ(f.now(), 0u);
    EXPECT_EQ(f.tone().state().waiting, 1);
  }
}

TEST(ToneService, BadFrequencyRaisesFiveAfterTheWait) {
  // 36 is the highest refused value here; the next test plays 37. Zero is accepted, so it is not
  // in this list.
  for (const int16_t frequency : std::initializer_list<int16_t>{20, 1, 36, -1, -32768}) {
    SCOPED_TRACE(frequency);
    ToneFixture f;
    f.tone().PlayTone(440, 1);
    f.clock().SleepUntil(2);
    EXPECT_EQ(ErrorOf([&] { f.tone().PlayTone(frequency, 1); }), 5);
    // The call first waits its turn like a good one, then fails without queuing anything, and the
    // first tone ends normally at 34.
    EXPECT_EQ(f.now(), 33u);
    EXPECT_EQ(f.tone().state().waiting, 0);
    f.clock().SleepUntil(100);
    EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 2711), Off(34)}));
  }
}

TEST(ToneService, FrequencyZeroAndLongestDuration) {
  ToneFixture f;
  // 3000 units would be 99000 ticks, but the tone is held to 65535: it runs from tick 1 to 65536,
  // and the next call returns one tick earlier.
  f.tone().PlayTone(0, 3000);
  f.clock().SleepUntil(2);
  f.tone().PlayTone(37, 1);
  EXPECT_EQ(f.now(), 65535u);
  f.clock().SleepUntil(70000);
  EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 18), Count(65536, 32248), Off(65569)}));
}

TEST(ToneService, TheEndCutsTheSoundingToneOff) {
  ToneFixture f;
  f.tone().PlayTone(440, 10);
  f.tone().PlayTone(660, 10);
  f.clock().SleepUntil(50);
  f.ending().Abandon();
  EXPECT_EQ(f.speaker.end_tick, 50);
  const auto state = f.tone().state();
  EXPECT_EQ(state.waiting, 0);
  EXPECT_FALSE(state.running);
  f.clock().SleepUntil(2000);
  // No Count for 660 appears: the queued tone is dropped together with the sounding one.
  EXPECT_EQ(f.speaker.events, (Events{Start(0), Count(1, 2711), Off(50)}));
}

TEST(ToneService, RestartAfterRunningDryStartsAtTheNextTick) {
  ToneFixture f;
  f.tone().PlayTone(440, 1);
  f.clock().SleepUntil(80);  // ran dry at 34
  f.tone().PlayTone(440, 1);
  f.clock().SleepUntil(200);
  EXPECT_EQ(f.speaker.events,
            (Events{Start(0), Count(1, 2711), Off(34), Start(80), Count(81, 2711), Off(114)}));
}

TEST(ToneService, EveryCallIsReportedWithItsOutcome) {
  ToneFixture f;
  f.tone().PlayTone(440, 1);
  f.tone().PlayTone(440, 0.02f);
  // The result is ignored on purpose; ErrorOf just keeps the exception from ending the test.
  ErrorOf([&] { f.tone().PlayTone(440, -1); });
  f.clock().SleepUntil(2);
  ErrorOf([&] { f.tone().PlayTone(20, 1); });
  f.tone().PlayTone(0, 0);
  const auto& c = f.calls.calls;
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].outcome, ToneCall::kTone);
  EXPECT_EQ(c[0].record.ticks, 33);
  EXPECT_EQ(c[0].record.divisor, 2711);
  EXPECT_EQ(c[1].outcome, ToneCall::kIgnored);
  EXPECT_EQ(c[2].outcome, ToneCall::kError);
  EXPECT_EQ(c[2].tick, 0u);
  EXPECT_EQ(c[3].outcome, ToneCall::kError);
  EXPECT_EQ(c[3].tick, 33u);
  EXPECT_EQ(c[4].outcome, ToneCall::kSilence);
  // Ignored and failed calls take an index too, so the numbering has no holes.
  for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].index, i);
}

}  // namespace
}  // namespace lum
