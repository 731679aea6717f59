#include "host/headless/headless_host.h"

namespace lum {

HeadlessHost::HeadlessHost(const MachineOptions& options)
    : keyboard_(clock_, options.script, /*live=*/false),
      outputs_(options.transcript_file, options.stdout_file) {}

HeadlessHost::~HeadlessHost() = default;

}  // namespace lum
