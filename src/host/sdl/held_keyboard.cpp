/*
 * Holds back the calls that take a key while a flag is set, then passes them on with the lock
 * already let go.
 */
#include "host/sdl/held_keyboard.h"

namespace lum {

void HeldKeyboard::Pass() {
  std::unique_lock guard(lock_);
  // Release outranks hold: once it is set, a later Hold(true) blocks nobody.
  changed_.wait(guard, [&] { return !held_ || released_; });
}

std::optional<Key> HeldKeyboard::TakeKey() {
  Pass();
  return keys_.TakeKey();
}

Key HeldKeyboard::WaitKey() {
  Pass();
  return keys_.WaitKey();
}

void HeldKeyboard::Hold(bool held) {
  {
    std::lock_guard guard(lock_);
    held_ = held;
  }
  changed_.notify_all();
}

void HeldKeyboard::Release() {
  {
    std::lock_guard guard(lock_);
    released_ = true;
  }
  changed_.notify_all();
}

}  // namespace lum
