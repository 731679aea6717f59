/*
 * Puts a tone service on a headless host and hooks two recorders to it before a test can play
 * anything, so their lists start with the first event. Tests move time on through the clock, then
 * compare what was recorded with events built by the small helpers.
 */
#pragma once
// A tone machine on the headless host's virtual clock, with the speaker
// stream and the calls recorded.
#include <vector>

#include "host/headless/headless_host.h"
#include "runtime/errors/ending.h"
#include "runtime/tone/tone_service.h"

namespace lum::test {

struct RecordingSpeaker : SpeakerSink {
  void OnSpeaker(const SpeakerEvent& e) override { events.push_back(e); }
  void OnEnd(uint64_t tick) override { end_tick = static_cast<int64_t>(tick); }
  std::vector<SpeakerEvent> events;
  // Stays -1 until the end is reported, so an end at tick 0 differs from none.
  int64_t end_tick = -1;
};

struct RecordingCalls : ToneCallObserver {
  void OnCall(const ToneCall& c) override { calls.push_back(c); }
  std::vector<ToneCall> calls;
};

class ToneFixture {
 public:
  ToneFixture() : host_(MachineOptions{}), tone_(host_, ending_) {
    tone_.AddSpeakerSink(&speaker);
    tone_.AddCallObserver(&calls);
  }
  ToneService& tone() { return tone_; }
  MachineClock& clock() { return host_.clock(); }
  ProgramEnding& ending() { return ending_; }
  uint64_t now() { return host_.clock().Now(); }

  RecordingSpeaker speaker;
  RecordingCalls calls;

 private:
  // The service is built from the host and the ending, so both must stay declared above it.
  HeadlessHost host_;
  ProgramEnding ending_;
  ToneService tone_;
};

inline SpeakerEvent Start(uint64_t tick) {
  return {tick, SpeakerEvent::kStart, 0};
}
inline SpeakerEvent Count(uint64_t tick, uint16_t d) {
  return {tick, SpeakerEvent::kCount, d};
}
inline SpeakerEvent Off(uint64_t tick) {
  return {tick, SpeakerEvent::kOff, 0};
}

}  // namespace lum::test

namespace lum {
inline void PrintTo(const SpeakerEvent& e, std::ostream* os) {
  // Indexed by the event's kind, so the order must follow the enum's values.
  static const char* kNames[] = {"Start", "Count", "Off"};
  *os << kNames[e.kind] << "@" << e.tick;
  if (e.kind == SpeakerEvent::kCount) *os << "(" << e.divisor << ")";
}
}  // namespace lum
