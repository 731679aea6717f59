#include "host/headless/virtual_clock.h"

#include <stdexcept>

namespace lum {

void VirtualClock::RunTick() {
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
  while (now_ < when) {
    if (skip_ && skip_(when)) {
      now_ = when;
      return;
    }
    RunTick();
  }
}

}  // namespace lum
