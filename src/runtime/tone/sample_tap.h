#pragma once
// A copy of what the audio callback plays, on its way to a file: the
// callback puts samples in without waiting, a writer takes them out.
#include <atomic>
#include <cstdint>

#include "host/single_producer_ring.h"

namespace lum {

class SampleTap {
 public:
  explicit SampleTap(size_t capacity = 1 << 18) : ring_(capacity) {}

  // The callback's side; what does not fit is counted as lost.
  void Put(const float* samples, size_t count);
  // The writer's side: up to `max` samples into `out`; returns how many.
  size_t Take(float* out, size_t max);

  uint64_t lost() const { return lost_.load(std::memory_order_relaxed); }
  // Samples put in since the start, lost ones included.
  uint64_t offered() const { return offered_.load(std::memory_order_acquire); }

 private:
  SingleProducerRing<float> ring_;
  std::atomic<uint64_t> lost_{0};
  std::atomic<uint64_t> offered_{0};
};

}  // namespace lum
