#pragma once
// The keyboard the program sees in the window: the scripted one, whose
// every call waits while the machine is paused, so the program stops at
// its next look at the keyboard (once a tile in the walk) if the held
// clock has not stopped it already.
#include <condition_variable>
#include <mutex>

#include "host/scripted_keyboard.h"

namespace lum {

class HeldKeyboard : public Keyboard {
 public:
  explicit HeldKeyboard(ScriptedKeyboard& keys) : keys_(keys) {}

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;
  void Flush() override { keys_.Flush(); }

  // Window thread: holds or lets go the program's calls.
  void Hold(bool held);
  // For good: no call waits any more (the run ends).
  void Release();

 private:
  void Pass();

  ScriptedKeyboard& keys_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

}  // namespace lum
