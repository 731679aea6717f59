#include "runtime/tone/speaker_timeline.h"

namespace lum {

SpeakerTimeline::SpeakerTimeline(size_t capacity) : ring_(capacity) {}

void SpeakerTimeline::OnSpeaker(const SpeakerEvent& event) {
  if (ring_.Put(&event, 1) == 0) dropped_.fetch_add(1, std::memory_order_relaxed);
}

void SpeakerTimeline::OnEnd(uint64_t tick) {
  // Far beyond any run, yet small enough to turn into clocks and samples.
  (void)tick;
  known_.store(uint64_t{1} << 40, std::memory_order_release);
}

}  // namespace lum
