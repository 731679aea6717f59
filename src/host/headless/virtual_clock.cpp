#include "host/headless/virtual_clock.h"

#include <signal.h>

#include <atomic>
#include <stdexcept>

namespace lum {
namespace {

std::atomic<int> g_stop_signal{0};

void OnStopSignal(int number) {
  g_stop_signal.store(number);
  signal(number, SIG_DFL);
}

}  // namespace

void VirtualClock::StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void VirtualClock::RunTick() {
  if (const int number = g_stop_signal.load(std::memory_order_relaxed)) {
    throw HostShutdown{128 + number, number == SIGINT ? "interrupted" : "terminated"};
  }
  ++now_;
  if (handler_) handler_();
}

void VirtualClock::WaitUntil(const std::function<bool()>& done) {
  std::lock_guard guard(lock_);
  // A condition the ticks can never bring about would hang a test; a day of
  // machine time is far beyond any wait the program makes.
  const uint64_t limit = now_ + 24ull * 3600 * 583;
  while (!done()) {
    if (now_ >= limit) throw std::logic_error("virtual clock: wait never ends");
    RunTick();
  }
}

void VirtualClock::SleepUntil(uint64_t when) {
  std::lock_guard guard(lock_);
  while (now_ < when) RunTick();
}

}  // namespace lum
