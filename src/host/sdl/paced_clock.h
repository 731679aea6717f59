#pragma once
// The window's machine clock when nothing else sets the pace: a thread runs
// the tick handler tick by tick on the steady clock, so the program waits as
// long in real time as the machine's ticks say. Shutdown ends every wait.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "host/host.h"

namespace lum {

class PacedClock : public MachineClock {
 public:
  PacedClock();
  ~PacedClock() override;
  PacedClock(const PacedClock&) = delete;
  PacedClock& operator=(const PacedClock&) = delete;

  void SetTickHandler(std::function<void()> handler) override;
  uint64_t Now() const override { return now_.load(); }
  std::mutex& TickLock() override { return lock_; }
  void WaitUntil(const std::function<bool()>& done) override;
  void SleepUntil(uint64_t when) override;

  // Ends the waits now and to come with HostShutdown{exit_code}.
  void Shutdown(int exit_code);

 private:
  void Run();
  void ThrowIfStopped() const;  // under lock_

  std::mutex lock_;
  std::condition_variable ticked_;
  std::function<void()> handler_;
  std::atomic<uint64_t> now_{0};
  bool stop_ = false;  // under lock_
  int stop_code_ = 0;
  bool quit_ = false;  // under lock_: the pacing thread ends
  std::condition_variable quit_changed_;
  std::thread thread_;
};

}  // namespace lum
