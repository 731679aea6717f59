/*
 * Passes samples through a ring to a writer, counting those that did not fit.
 */
#include "runtime/tone/sample_tap.h"

namespace lum {

void SampleTap::Put(const float* samples, size_t count) {
  const size_t n = ring_.Put(samples, count);
  if (n < count) lost_.fetch_add(count - n, std::memory_order_relaxed);
  // Released last, so a reader of this total also sees the matching losses.
  offered_.fetch_add(count, std::memory_order_release);
}

size_t SampleTap::Take(float* out, size_t max) {
  return ring_.TakeEach(max, [&](float s) { *out++ = s; });
}

}  // namespace lum
