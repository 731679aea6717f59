#pragma once
// A ring of values from one producer thread to one consumer thread, neither
// of which ever waits: the producer puts what fits (the caller counts what
// did not), the consumer takes what is there. Positions are published with
// release and read with acquire, so every value taken is whole.
#include <atomic>
#include <cstddef>
#include <vector>

namespace lum {

template <class T>
class SingleProducerRing {
 public:
  explicit SingleProducerRing(size_t capacity) : slots_(capacity + 1) {}

  // --- the producer ---
  // Puts the first values of `values[0 .. count)` that fit; returns how many.
  size_t Put(const T* values, size_t count) {
    size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    const size_t size = slots_.size();
    const size_t room = (tail + size - head - 1) % size;
    const size_t n = count < room ? count : room;
    for (size_t i = 0; i < n; ++i) {
      slots_[head] = values[i];
      head = head + 1 == size ? 0 : head + 1;
    }
    head_.store(head, std::memory_order_release);
    return n;
  }

  // Values that fit now (the producer's view: the consumer may make more).
  size_t Room() const {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    return (tail + slots_.size() - head - 1) % slots_.size();
  }

  // Nothing waiting, as far as this thread has seen (any thread).
  bool Empty() const {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
  }

  // --- the consumer ---
  // Hands up to `max` waiting values to `each`, oldest first; returns how many.
  template <class Each>
  size_t TakeEach(size_t max, Each&& each) {
    const size_t head = head_.load(std::memory_order_acquire);
    size_t tail = tail_.load(std::memory_order_relaxed);
    size_t n = 0;
    for (; tail != head && n < max; ++n) {
      each(slots_[tail]);
      tail = tail + 1 == slots_.size() ? 0 : tail + 1;
    }
    tail_.store(tail, std::memory_order_release);
    return n;
  }

 private:
  std::vector<T> slots_;
  std::atomic<size_t> head_{0};  // next slot the producer writes
  std::atomic<size_t> tail_{0};  // next slot the consumer reads
};

}  // namespace lum
