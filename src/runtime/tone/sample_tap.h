#pragma once
// A copy of what the audio callback plays, on its way to a file: the
// callback puts samples in without waiting, a writer takes them out. A
// stretch of silence the device did not play (it slept) goes in as its
// length, and comes out as that many zeros.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/single_producer_ring.h"

namespace lum {

class SampleTap {
 public:
  explicit SampleTap(size_t capacity = 1 << 18) : ring_(capacity), batch_(kBatch) {}

  // The callback's side; what does not fit is counted as lost.
  void Put(const float* samples, size_t count);
  // `count` zeros, kept as their number (the producer's side).
  void PutSilence(uint64_t count);
  // The writer's side: up to `max` samples into `out`; returns how many.
  // The ring is read a batch at a time; what of it is not handed out yet
  // comes first at the next Take.
  size_t Take(float* out, size_t max);
  // The writer's side: waits until something has been put since the last
  // Take found nothing (nothing is left of its batch), or Wake is called.
  void WaitForMore();
  // Ends every wait, now and later: a Wake before the writer comes to wait
  // is not lost.
  void Wake();

  uint64_t lost() const { return lost_.load(std::memory_order_relaxed); }
  // Samples put in since the start, lost ones included.
  uint64_t offered() const { return offered_.load(std::memory_order_acquire); }

 private:
  void WakeWriter();
  // How many of the batch's values from batch_at_ on, `most` at the most,
  // are samples before a silence's marker.
  size_t PlainSamples(size_t most) const;

  static constexpr size_t kBatch = 1024;  // values taken from the ring at once

  SingleProducerRing<float> ring_;
  std::vector<float> batch_;  // the writer's: values taken from the ring
  size_t batch_at_ = 0;       // the first of them not yet looked at
  size_t batch_end_ = 0;
  uint64_t zeros_ = 0;   // the writer's: zeros still to hand out
  int marker_part_ = 0;  // the writer's: halves of a count still to read
  uint64_t marker_count_ = 0;
  std::atomic<bool> wanted_{false};  // the writer sleeps until something comes
  std::mutex sleep_lock_;
  bool woken_ = false;  // under sleep_lock_: Wake was called
  std::condition_variable more_;
  std::atomic<uint64_t> lost_{0};
  std::atomic<uint64_t> offered_{0};
};

}  // namespace lum
