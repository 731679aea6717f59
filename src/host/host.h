#pragma once
// The machine the program runs on, as the services see it. The headless and
// the window back ends implement these interfaces; nothing in the runtime or
// the program knows which one it has.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "host/key.h"
#include "host/machine_status.h"
#include "host/machine_time.h"
#include "output/run_failure.h"

namespace lum {

// Ends the run from outside the program: the key script used up, the window
// closed, a signal. Never trapped; the ending runs its clean-up and the
// process exits with exit_code.
struct HostShutdown {
  int exit_code = 0;
  std::string message;  // one line for stderr, may be empty
};

// The keyboard buffer of the BIOS: 15 keys, oldest first.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The oldest key, without waiting; nothing when the buffer is empty.
  virtual std::optional<Key> TakeKey() = 0;
  // Waits for a key and takes it. May throw HostShutdown.
  virtual Key WaitKey() = 0;
  // Discards the keys already typed.
  virtual void Flush() = 0;
};

// The machine's clock, counted in ticks of the tone service's handler
// (2,048 periods of the 1,193,182 Hz timer input). The tick handler is the one
// piece of code that runs on every tick; headless the program's waits run the
// ticks, in the window a timer thread does.
class MachineClock {
 public:
  virtual ~MachineClock() = default;
  // Installs the handler run on every tick (under the tick lock).
  virtual void SetTickHandler(std::function<void()> handler) = 0;
  // Ticks since the machine started.
  virtual uint64_t Now() const = 0;
  // The lock that holds the tick handler off ("interrupts disabled").
  virtual std::mutex& TickLock() = 0;
  // Blocks until done() holds; done is tested with the tick lock held, at
  // once and after every tick. May throw HostShutdown.
  virtual void WaitUntil(const std::function<bool()>& done) = 0;
  // Lets the clock run until tick `when` has begun (returns at once if past).
  virtual void SleepUntil(uint64_t when) = 0;
  // For a clock that can pass idle time at once (headless): `skip(last)`
  // stands for running every tick up to `last` when none of them does more
  // than let time pass, and says whether it could; if not, the ticks run
  // one by one.
  // NOLINTNEXTLINE(performance-unnecessary-value-param): a clock that skips keeps its own copy
  virtual void SetIdleTicksHandler(std::function<bool(uint64_t last)> /*skip*/) {}
  // The program waits for a key of the user (true) until it has it (false):
  // a clock paced in real time may sleep meanwhile.
  virtual void KeyWait(bool /*waiting*/) {}
};

// Seconds of machine time as ticks.
inline uint64_t SecondsToTicks(double seconds) {
  // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, where this is to nearest
  return static_cast<uint64_t>(seconds * kInputHz / kClocksPerTick + 0.5);
}

// What the services need of the machine besides keyboard and clock.
class Host {
 public:
  virtual ~Host() = default;
  virtual Keyboard& keyboard() = 0;
  virtual MachineClock& clock() = 0;

  // The BEL sound of the console, and the full-buffer beep.
  virtual void Beep() = 0;

  // The program is about to wait for a key (snapshots are taken here), or
  // for the answer to `question` (CP437, as printed). A run that is to end
  // from outside ends here.
  void KeyWaitBegins(const std::string& question = {}) {
    ThrowIfStopping();
    using A = MachineStatus::Activity;
    status_.Publish({question.empty() ? A::kKeyWait : A::kQuestion, question, 0, 0});
    if (on_key_wait_) on_key_wait_();
    ThrowIfStopping();
  }
  // The key or the answer has come.
  void KeyWaitEnds() { status_.Publish({}); }
  // Called each time the program waits for a key (snapshots).
  void OnKeyWait(std::function<void()> action) { on_key_wait_ = std::move(action); }

  // The first failure of the machine's outputs and threads.
  RunFailure& failure() { return failure_; }
  // Why the run is to end from outside the program, as the exit code of
  // its HostShutdown: 2 after a failure, 0 after a stop signal.
  std::optional<int> StopCode() const;
  // Throws HostShutdown{StopCode()} when there is one.
  void ThrowIfStopping() const;
  // What the machine is doing, for the window's title.
  StatusBoard& status() { return status_; }

 private:
  std::function<void()> on_key_wait_;
  RunFailure failure_;
  StatusBoard status_;
};

}  // namespace lum
