#pragma once
// The headless machine's clock: time moves only while the program waits, and
// every tick it passes runs the tick handler, so runs repeat bit for bit.
#include <functional>
#include <mutex>

#include "host/host.h"

namespace lum {

class VirtualClock : public MachineClock {
 public:
  void SetTickHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  uint64_t Now() const override { return now_; }
  std::mutex& TickLock() override { return lock_; }
  void WaitUntil(const std::function<bool()>& done) override;
  void SleepUntil(uint64_t when) override;

  // SIGINT and SIGTERM end the run at the next tick with a HostShutdown, so
  // the clean-up finishes every output; a second signal ends the process.
  static void StopOnSignals();

 private:
  void RunTick();

  std::function<void()> handler_;
  uint64_t now_ = 0;
  std::mutex lock_;
};

}  // namespace lum
