#include "runtime/tone/sample_tap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lum {
namespace {

// A run of zeros in the ring: this NaN, then its length in two floats of
// 24 bits each (exact in a float). No sample is ever a NaN.
constexpr uint32_t kSilenceBits = 0x7fc5'11ceu;
constexpr uint64_t kHalf = uint64_t{1} << 24;

float MarkerFloat() {
  float f = 0.0f;
  std::memcpy(&f, &kSilenceBits, sizeof f);
  return f;
}

bool IsSilenceMarker(float s) {
  uint32_t bits = 0;
  std::memcpy(&bits, &s, sizeof bits);
  return std::isnan(s) && bits == kSilenceBits;
}

}  // namespace

void SampleTap::Put(const float* samples, size_t count) {
  const size_t n = ring_.Put(samples, count);
  if (n < count) lost_.fetch_add(count - n, std::memory_order_relaxed);
  offered_.fetch_add(count, std::memory_order_release);
  WakeWriter();
}

void SampleTap::WakeWriter() {
  // The lock only to wake a writer that sleeps, once after it slept. One
  // that went to sleep just as this came is woken by the next block, or at
  // the end, which takes what is left: nothing is lost, only later written.
  if (!wanted_.load(std::memory_order_acquire) || !wanted_.exchange(false)) return;
  { std::lock_guard guard(sleep_lock_); }
  more_.notify_one();
}

void SampleTap::PutSilence(uint64_t count) {
  if (count == 0) return;
  const float run[3] = {MarkerFloat(), static_cast<float>(count % kHalf),
                        static_cast<float>(count / kHalf % kHalf)};
  if (ring_.Room() >= 3) {
    ring_.Put(run, 3);
  } else {
    lost_.fetch_add(count, std::memory_order_relaxed);
  }
  offered_.fetch_add(count, std::memory_order_release);
  WakeWriter();
}

size_t SampleTap::Take(float* out, size_t max) {
  size_t n = 0;
  while (n < max) {
    if (zeros_ > 0) {
      const auto k = static_cast<size_t>(std::min<uint64_t>(zeros_, max - n));
      std::fill(out + n, out + n + k, 0.0f);
      zeros_ -= k;
      n += k;
      continue;
    }
    if (batch_at_ == batch_end_) {
      size_t i = 0;
      batch_end_ = ring_.TakeEach(batch_.size(), [&](float v) { batch_[i++] = v; });
      batch_at_ = 0;
      if (batch_end_ == 0) break;
    }
    // A run of zeros comes out where it went in: the values after its
    // marker wait in the batch until its zeros are out.
    while (batch_at_ < batch_end_ && n < max && zeros_ == 0) {
      const float s = batch_[batch_at_++];
      if (marker_part_ == 1) {
        marker_count_ = static_cast<uint64_t>(s);
        marker_part_ = 2;
      } else if (marker_part_ == 2) {
        zeros_ = marker_count_ + static_cast<uint64_t>(s) * kHalf;
        marker_part_ = 0;
      } else if (IsSilenceMarker(s)) {
        marker_part_ = 1;
      } else {
        out[n++] = s;
      }
    }
  }
  return n;
}

void SampleTap::WaitForMore() {
  std::unique_lock guard(sleep_lock_);
  wanted_.store(true);
  // Put since the last Take, or left of its batch: no sleep.
  if (!ring_.Empty() || zeros_ > 0 || batch_at_ < batch_end_) {
    wanted_.store(false);
    return;
  }
  more_.wait(guard, [&] { return !wanted_.load(); });
}

void SampleTap::Wake() {
  {
    std::lock_guard guard(sleep_lock_);
    wanted_.store(false);
  }
  more_.notify_all();
}

}  // namespace lum
