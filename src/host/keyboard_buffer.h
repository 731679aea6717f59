#pragma once
// The BIOS keyboard buffer: room for 15 keys, oldest first. Safe to fill from
// one thread (the window's event loop) while the program takes from another.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "host/key.h"

namespace lum {

class KeyboardBuffer {
 public:
  static constexpr size_t kCapacity = 15;

  // False when the buffer is full (the caller beeps); the key is lost.
  bool Push(Key key);
  std::optional<Key> Take();
  bool Empty() const;
  void Clear();
  // Waits until a key is there or `stop` is set; nothing when stopped.
  std::optional<Key> WaitTake(const bool& stop);
  // Wakes a WaitTake (after setting its stop flag under lock()).
  void Notify();
  std::mutex& lock() { return lock_; }

 private:
  mutable std::mutex lock_;
  std::condition_variable ready_;
  std::deque<Key> keys_;
};

}  // namespace lum
