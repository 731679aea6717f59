/*
 * Passes keys between threads through a bounded queue under one mutex. A push signals the
 * condition variable after releasing the lock, and a waiter sleeps until it sees a key or its stop
 * flag.
 */
#include "host/keyboard_buffer.h"

namespace lum {

bool KeyboardBuffer::Push(Key key) {
  {
    std::lock_guard guard(lock_);
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
  }
  ready_.notify_all();
  return true;
}

std::optional<Key> KeyboardBuffer::Take() {
  std::lock_guard guard(lock_);
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyboardBuffer::Empty() const {
  std::lock_guard guard(lock_);
  return keys_.empty();
}

void KeyboardBuffer::Clear() {
  std::lock_guard guard(lock_);
  keys_.clear();
}

std::optional<Key> KeyboardBuffer::WaitTake(const bool& stop) {
  std::unique_lock guard(lock_);
  ready_.wait(guard, [&] { return stop || !keys_.empty(); });
  // Queued keys win over stop: nothing is returned only when the queue is empty.
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyboardBuffer::Notify() {
  ready_.notify_all();
}

}  // namespace lum
