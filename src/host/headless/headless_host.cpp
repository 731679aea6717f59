/*
 * Hands the scripted keyboard the stopping clock.
 */
#include "host/headless/headless_host.h"

namespace lum {

// Declared before keyboard_, stopping_clock_ is already built here.
HeadlessHost::HeadlessHost(const MachineOptions& options)
    : keyboard_(stopping_clock_, options.script, /*live=*/false) {}

HeadlessHost::~HeadlessHost() = default;

}  // namespace lum
