#include "runtime/tone/sample_tap.h"

#include <algorithm>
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
  return bits == kSilenceBits;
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
      if (marker_part_ == 0) {
        // The samples up to the next marker, at once.
        const size_t k = PlainSamples(std::min(batch_end_ - batch_at_, max - n));
        std::copy_n(batch_.begin() + static_cast<ptrdiff_t>(batch_at_), k, out + n);
        batch_at_ += k;
        n += k;
        if (batch_at_ == batch_end_ || n == max) break;
        ++batch_at_;  // the marker
        marker_part_ = 1;
      } else if (marker_part_ == 1) {
        marker_count_ = static_cast<uint64_t>(batch_[batch_at_++]);
        marker_part_ = 2;
      } else {
        zeros_ = marker_count_ + static_cast<uint64_t>(batch_[batch_at_++]) * kHalf;
        marker_part_ = 0;
      }
    }
  }
  return n;
}

size_t SampleTap::PlainSamples(size_t most) const {
  const float* v = batch_.data() + batch_at_;
  size_t k = 0;
  // A block at a time while none of it is a marker (the compiler's vectors
  // look at a block at once), then value by value.
  constexpr size_t kBlock = 16;
  for (; k + kBlock <= most; k += kBlock) {
    bool marker = false;
    for (size_t j = 0; j < kBlock; ++j) marker |= IsSilenceMarker(v[k + j]);
    if (marker) break;
  }
  while (k < most && !IsSilenceMarker(v[k])) ++k;
  return k;
}

void SampleTap::WaitForMore() {
  std::unique_lock guard(sleep_lock_);
  wanted_.store(true);
  // Put since the last Take, or left of its batch: no sleep.
  if (woken_ || !ring_.Empty() || zeros_ > 0 || batch_at_ < batch_end_) {
    wanted_.store(false);
    return;
  }
  more_.wait(guard, [&] { return woken_ || !wanted_.load(); });
}

void SampleTap::Wake() {
  {
    std::lock_guard guard(sleep_lock_);
    woken_ = true;
    wanted_.store(false);
  }
  more_.notify_all();
}

}  // namespace lum
