#pragma once
// The speaker events on their way from the tick machine (PlayTone and the
// tick handler, always under the tick lock) to the audio callback. One
// producer at a time, one consumer; the consumer never waits.
#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/tone/speaker_event.h"

namespace lum {

class SpeakerTimeline : public SpeakerSink {
 public:
  explicit SpeakerTimeline(size_t capacity = 1 << 13);

  // --- producer, tick lock held ---
  // An event; dropped (and counted) if the consumer is that far behind.
  void OnSpeaker(const SpeakerEvent& event) override;
  void OnTick(uint64_t tick) override { known_.store(tick, std::memory_order_release); }
  // After the end nothing more comes: all time is known.
  void OnEnd(uint64_t tick) override;

  // --- consumer ---
  // Hands every event waiting to `each`; returns the tick before which no
  // event can still come.
  template <class Each>
  uint64_t Drain(Each&& each) {
    const uint64_t known = known_.load(std::memory_order_acquire);
    const size_t head = head_.load(std::memory_order_acquire);
    size_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; tail = (tail + 1) % ring_.size()) each(ring_[tail]);
    tail_.store(tail, std::memory_order_release);
    return known;
  }

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  std::vector<SpeakerEvent> ring_;
  std::atomic<size_t> head_{0};  // next slot the producer writes
  std::atomic<size_t> tail_{0};  // next slot the consumer reads
  std::atomic<uint64_t> known_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace lum
