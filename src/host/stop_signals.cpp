#include "host/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace lum {
namespace {

std::atomic<bool> stop_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnStopSignal(int) {
  stop_signalled.store(true, std::memory_order_relaxed);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool StopSignalled() {
  return stop_signalled.load(std::memory_order_relaxed);
}

}  // namespace lum
