#pragma once
// The parts a run of the program adds beyond its files and services, as its
// options ask: the recordings, the snapshots, the progress line.
#include <cstdint>
#include <vector>

#include "app/options.h"
#include "app/run/machine_run.h"

namespace lum {

// The recordings (their sound at `sample_rate`), the snapshots, and with
// `progress` the progress line when stderr is a terminal.
std::vector<RunPartMaker> PartsOf(const HostOptions& options, uint32_t sample_rate, bool progress);

}  // namespace lum
