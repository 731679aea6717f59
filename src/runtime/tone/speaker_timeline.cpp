#include "runtime/tone/speaker_timeline.h"

namespace lum {

SpeakerTimeline::SpeakerTimeline(size_t capacity) : ring_(capacity + 1) {}

void SpeakerTimeline::OnSpeaker(const SpeakerEvent& event) {
  const size_t head = head_.load(std::memory_order_relaxed);
  const size_t next = (head + 1) % ring_.size();
  if (next == tail_.load(std::memory_order_acquire)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  ring_[head] = event;
  head_.store(next, std::memory_order_release);
}

void SpeakerTimeline::OnEnd(uint64_t tick) {
  // Far beyond any run, yet small enough to turn into clocks and samples.
  (void)tick;
  known_.store(uint64_t{1} << 40, std::memory_order_release);
}

}  // namespace lum
