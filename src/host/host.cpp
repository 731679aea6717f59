/*
 * Turns a recorded failure or a stop signal into the run's end; a failure outranks the signal.
 */
#include "host/host.h"

#include "output/stop_signals.h"

namespace lum {

std::optional<int> Host::StopCode() const {
  if (failure_.failed()) return 2;
  if (StopSignalled()) return 0;
  return std::nullopt;
}

void Host::ThrowIfStopping() const {
  if (const auto code = StopCode()) throw HostShutdown{*code, ""};
}

}  // namespace lum
