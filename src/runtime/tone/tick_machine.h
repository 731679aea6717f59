#pragma once
// The state shared by PlayTone and the tick handler, and the handler itself.
// Not locked here: every call is made with the clock's tick lock held.
#include <cstdint>

#include "runtime/tone/speaker_event.h"
#include "runtime/tone/tone_record.h"

namespace lum {

class TickMachine {
 public:
  explicit TickMachine(SpeakerSink& speaker) : speaker_(speaker) {}

  // PlayTone's wait: the waiting count OR the ticks left, bit by bit, >= 2.
  bool MustWait() const { return (waiting_ | ticks_left_) >= 2; }

  // Queues a record and starts the machinery when it is idle.
  void Append(const ToneRecord& record, uint64_t now);
  // Stops the sounding tone, drops the queue, switches the speaker off.
  void Silence(uint64_t now);
  // The handler, once per tick.
  void Tick(uint64_t now);
  // The ticks up to `last` at once, when the handler is unhooked (they only
  // pass time): the sinks hear the last. False, doing nothing, when hooked.
  bool SkipIdle(uint64_t last);

  uint16_t waiting() const { return waiting_; }
  uint16_t ticks_left() const { return ticks_left_; }
  bool running() const { return running_; }

 private:
  void Stop(uint64_t now);

  SpeakerSink& speaker_;
  ToneQueue queue_;
  uint16_t waiting_ = 0;
  uint16_t ticks_left_ = 0;
  bool running_ = false;
};

}  // namespace lum
