#include "runtime/tone/tick_machine.h"

namespace lum {

void TickMachine::Append(const ToneRecord& record, uint64_t now) {
  if (!queue_.Push(record)) return;  // the waiting rule never lets it fill
  ++waiting_;
  if (running_) return;
  // Hook the handler, channel 0 at 2,048, channel 2 in square-wave mode and
  // both speaker bits: the output goes high until the handler loads a count.
  running_ = true;
  speaker_.OnSpeaker({now, SpeakerEvent::kStart, 0});
}

void TickMachine::Silence(uint64_t now) {
  queue_.Clear();
  waiting_ = 0;
  ticks_left_ = 0;
  if (running_) Stop(now);
}

void TickMachine::Stop(uint64_t now) {
  // Speaker bits cleared, channel 0 back to 65,536, handler unhooked.
  running_ = false;
  speaker_.OnSpeaker({now, SpeakerEvent::kOff, 0});
}

bool TickMachine::SkipIdle(uint64_t last) {
  if (running_) return false;
  speaker_.OnTick(last);
  return true;
}

void TickMachine::Tick(uint64_t now) {
  speaker_.OnTick(now);
  // Unhooked: the tick belongs to the system's own handler alone. Hooked,
  // every 32nd tick would be passed on to keep the time of day; nothing here
  // keeps one.
  if (!running_) return;
  if (ticks_left_ > 0 && --ticks_left_ > 0) return;
  if (queue_.empty()) {
    Stop(now);
    return;
  }
  const ToneRecord next = queue_.Pop();
  --waiting_;
  ticks_left_ = next.ticks;
  speaker_.OnSpeaker({now, SpeakerEvent::kCount, next.divisor});
}

}  // namespace lum
