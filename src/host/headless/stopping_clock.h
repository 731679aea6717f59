#pragma once
// A clock whose waits end with HostShutdown when the run is to end from
// outside the program (Host::StopCode: a stop signal, a failed output). The
// stop is looked at before a wait and with every tick of it, so a long tone
// ends too. The headless machine's clock runs behind one; in the window the
// event loop ends the waits itself.
#include "host/host.h"

namespace lum {

class StoppingClock : public MachineClock {
 public:
  StoppingClock(MachineClock& clock, const Host& host) : clock_(clock), host_(host) {}

  void SetTickHandler(std::function<void()> handler) override {
    clock_.SetTickHandler(std::move(handler));
  }
  uint64_t Now() const override { return clock_.Now(); }
  std::mutex& TickLock() override { return clock_.TickLock(); }
  void WaitUntil(const std::function<bool()>& done) override;
  void SleepUntil(uint64_t when) override;

 private:
  MachineClock& clock_;
  const Host& host_;
};

}  // namespace lum
