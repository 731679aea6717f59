#pragma once
// One queued tone and the queue the tick handler takes them from.
#include <array>
#include <cstddef>
#include <cstdint>

namespace lum {

struct ToneRecord {
  uint16_t ticks = 0;    // 1..65,535: the tone's length
  uint16_t divisor = 0;  // channel 2's count: the pitch is 1,193,182 / divisor Hz
};

// First in, first out; the waiting rule keeps it at one or two records, but
// it has the room the original had.
class ToneQueue {
 public:
  static constexpr size_t kCapacity = 38;

  bool Push(const ToneRecord& record) {
    if (size_ == kCapacity) return false;
    records_[(first_ + size_) % kCapacity] = record;
    ++size_;
    return true;
  }
  ToneRecord Pop() {
    const ToneRecord record = records_[first_];
    first_ = (first_ + 1) % kCapacity;
    --size_;
    return record;
  }
  void Clear() { first_ = size_ = 0; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  std::array<ToneRecord, kCapacity> records_{};
  size_t first_ = 0;
  size_t size_ = 0;
};

}  // namespace lum
