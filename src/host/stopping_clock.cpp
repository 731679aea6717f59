/*
 * Wraps another clock's waits in checks for the host stopping.
 */
#include "host/stopping_clock.h"

namespace lum {

void StoppingClock::WaitUntil(const std::function<bool()>& done) {
  host_.ThrowIfStopping();
  bool stopping = false;
  clock_.WaitUntil([&] {
    stopping = host_.StopCode().has_value();
    // Once a stop code is seen, done() is skipped and the wait ends.
    return stopping || done();
  });
  if (stopping) host_.ThrowIfStopping();
}

void StoppingClock::SleepUntil(uint64_t when) {
  host_.ThrowIfStopping();
  clock_.SleepUntil(when);
  host_.ThrowIfStopping();
}

}  // namespace lum
