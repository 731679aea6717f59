#include "host/headless/stopping_clock.h"

#include <algorithm>

namespace lum {

void StoppingClock::WaitUntil(const std::function<bool()>& done) {
  host_.ThrowIfStopping();
  bool stopping = false;
  clock_.WaitUntil([&] {
    stopping = host_.StopCode().has_value();
    return stopping || done();
  });
  if (stopping) host_.ThrowIfStopping();
}

// A long sleep (a key script's {wait}) looks at the stop once a minute of
// machine time.
void StoppingClock::SleepUntil(uint64_t when) {
  constexpr uint64_t kLookEvery = 60 * kInputHz / kClocksPerTick;
  host_.ThrowIfStopping();
  while (clock_.Now() < when) {
    clock_.SleepUntil(std::min(when, clock_.Now() + kLookEvery));
    host_.ThrowIfStopping();
  }
}

}  // namespace lum
