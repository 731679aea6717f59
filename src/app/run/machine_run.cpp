#include "app/run/machine_run.h"

#include "program/program.h"
#include "program/run_machine.h"

namespace lum {

MachineRun::MachineRun(Host& host, const RunOptions& options, DeviceSound device,
                       const std::vector<RunPartMaker>& parts)
    : console_files_(options.console, host.failure()),
      tone_files_(options.tone, device.plays && device.speaker ? &device.speaker->tap : nullptr,
                  options.tone_failures_end_the_run ? &host.failure() : nullptr),
      services_(host, options.setup, &console_files_) {
  // The device's speaker hears every change first, then the files.
  if (device.speaker) services_.tone.AddSpeakerSink(&device.speaker->timeline);
  tone_files_.AttachTo(services_.tone);
  parts_.reserve(parts.size());
  for (const RunPartMaker& make : parts) {
    if (auto part = make(host, services_)) parts_.push_back(std::move(part));
  }
}

MachineRun::~MachineRun() = default;

int MachineRun::Machine(const std::function<void(Services&)>& program) {
  // The parts hear the program end before RunMachine reports it: by a
  // throw, or for a stand-in that returns, which RunMachine then stops.
  const auto ended = [&] {
    for (const auto& part : parts_) part->ProgramEnded();
  };
  return RunMachine(services_, [&](Services& s) {
    try {
      if (program) {
        program(s);
      } else {
        RunProgram(s);
      }
    } catch (...) {
      ended();
      throw;
    }
    ended();
  });
}

}  // namespace lum
