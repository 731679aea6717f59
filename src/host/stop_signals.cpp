/*
 * Keeps the last stop signal's number in one atomic, which the handler writes and the waits poll.
 */
#include "host/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <initializer_list>

namespace lum {
namespace {

std::atomic<int> stop_signal{0};
// A lock here could deadlock when the handler interrupts its holder.
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal_number) {
  stop_signal.store(signal_number, std::memory_order_relaxed);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restartable system calls resume after the handler instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int StopSignalNumber() {
  return stop_signal.load(std::memory_order_relaxed);
}

}  // namespace lum
