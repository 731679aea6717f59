#pragma once
// The speaker events on their way from the tick machine (PlayTone and the
// tick handler, always under the tick lock) to the audio callback. One
// producer at a time, one consumer; the consumer never waits.
#include <atomic>
#include <cstdint>

#include "host/single_producer_ring.h"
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
    // The time known is read first: every event before it is in the ring.
    const uint64_t known = known_.load(std::memory_order_acquire);
    ring_.TakeEach(SIZE_MAX, each);
    return known;
  }

  // No event waits for the consumer.
  bool Empty() const { return ring_.Empty(); }

  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  SingleProducerRing<SpeakerEvent> ring_;
  std::atomic<uint64_t> known_{0};
  std::atomic<uint64_t> dropped_{0};
};

}  // namespace lum
