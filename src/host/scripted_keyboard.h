#pragma once
// The keyboard of a run: the key script first, then (in the window) the real
// keyboard. A scripted key enters the buffer only when the program looks at
// the keyboard, its time has come and the buffer is empty, so one key is seen
// per poll and no flush eats one.
#include <atomic>

#include "host/host.h"
#include "host/key_script.h"
#include "host/keyboard_buffer.h"

namespace lum {

class ScriptedKeyboard : public Keyboard {
 public:
  // live: after the script the real keyboard (Push) takes over; otherwise a
  // key wait with the script used up ends the run with exit code 3.
  ScriptedKeyboard(MachineClock& clock, KeyScript script, bool live);

  std::optional<Key> TakeKey() override;
  Key WaitKey() override;
  void Flush() override;

  // A real key (window thread). False when the buffer is full.
  bool Push(Key key);
  // Ends any wait with HostShutdown (window closed, signal).
  void Shutdown(int exit_code);
  bool ScriptDone() const;
  // A real key takes over: the rest of the script is dropped (any thread).
  void EndScript();

 private:
  void FeedDueKey();

  MachineClock& clock_;
  KeyScript script_;
  std::atomic<size_t> next_{0};  // read by the window thread (ScriptDone)
  uint64_t last_delivery_tick_ = 0;
  bool live_;
  KeyboardBuffer buffer_;
  bool stop_ = false;  // under buffer_.lock()
  int stop_code_ = 0;
};

}  // namespace lum
