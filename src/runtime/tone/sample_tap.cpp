#include "runtime/tone/sample_tap.h"

namespace lum {

void SampleTap::Put(const float* samples, size_t count) {
  size_t head = head_.load(std::memory_order_relaxed);
  const size_t tail = tail_.load(std::memory_order_acquire);
  const size_t size = ring_.size();
  const size_t room = (tail + size - head - 1) % size;
  const size_t n = count < room ? count : room;
  for (size_t i = 0; i < n; ++i) {
    ring_[head] = samples[i];
    head = (head + 1) % size;
  }
  head_.store(head, std::memory_order_release);
  if (n < count) lost_.fetch_add(count - n, std::memory_order_relaxed);
  offered_.fetch_add(count, std::memory_order_release);
}

size_t SampleTap::Take(float* out, size_t max) {
  const size_t head = head_.load(std::memory_order_acquire);
  size_t tail = tail_.load(std::memory_order_relaxed);
  size_t n = 0;
  for (; tail != head && n < max; ++n) {
    out[n] = ring_[tail];
    tail = (tail + 1) % ring_.size();
  }
  tail_.store(tail, std::memory_order_release);
  return n;
}

}  // namespace lum
