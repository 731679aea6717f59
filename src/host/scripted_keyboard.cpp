/*
 * Answers key requests from a script paced by the machine's clock and from pushed keys, both
 * through one buffer. Each request first moves at most one due script key into the buffer, then
 * takes from it; WaitKey repeats this until a key comes. Shutdown sets the stop flag under the
 * buffer's lock before it notifies.
 */
#include "host/scripted_keyboard.h"

namespace lum {

ScriptedKeyboard::ScriptedKeyboard(MachineClock& clock, KeyScript script, bool live)
    : clock_(clock), script_(std::move(script)), live_(live) {}

bool ScriptedKeyboard::ScriptDone() const {
  return next_ >= script_.size();
}

void ScriptedKeyboard::EndScript() {
  next_ = script_.size();
}

void ScriptedKeyboard::FeedDueKey() {
  size_t next = next_;  // once: EndScript may come from another thread
  if (next >= script_.size() || !buffer_.Empty()) return;
  // The delay counts from the last actual delivery: a key handed over late at tick 130 with a
  // delay of 50 behind it puts the next at 180.
  const uint64_t due = last_delivery_tick_ + script_.DelayBefore(next);
  if (clock_.Now() < due) return;
  // Fails when EndScript has moved next_ to the end meanwhile, so the dropped script gives no
  // further key.
  if (!next_.compare_exchange_strong(next, next + 1)) return;
  buffer_.Push(script_.key(next));
  last_delivery_tick_ = clock_.Now();
}

std::optional<Key> ScriptedKeyboard::TakeKey() {
  {
    std::lock_guard guard(buffer_.lock());
    if (stop_) throw HostShutdown{stop_code_, ""};
  }
  FeedDueKey();
  return buffer_.Take();
}

Key ScriptedKeyboard::WaitKey() {
  for (;;) {
    if (auto key = TakeKey()) return *key;
    if (const size_t next = next_; next < script_.size()) {
      const uint64_t due = last_delivery_tick_ + script_.DelayBefore(next);
      if (live_) {
        // Until the key is due, or a real key has ended the script.
        clock_.WaitUntil([&] { return clock_.Now() >= due || ScriptDone(); });
      } else {
        clock_.SleepUntil(due);
      }
      continue;
    }
    if (!live_) {
      throw HostShutdown{3, "key script used up while the program waits for a key"};
    }
    clock_.KeyWait(true);
    std::optional<Key> key = buffer_.WaitTake(stop_);
    clock_.KeyWait(false);
    if (key) return *key;
    std::lock_guard guard(buffer_.lock());
    throw HostShutdown{stop_code_, ""};
  }
}

void ScriptedKeyboard::Flush() {
  buffer_.Clear();
}

bool ScriptedKeyboard::Push(Key key) {
  return buffer_.Push(key);
}

void ScriptedKeyboard::Shutdown(int exit_code) {
  {
    std::lock_guard guard(buffer_.lock());
    stop_ = true;
    stop_code_ = exit_code;
  }
  buffer_.Notify();
}

}  // namespace lum
