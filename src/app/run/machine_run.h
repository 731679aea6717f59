#pragma once
// One run of the machine, as the headless program, the window and the page
// all build it: the front end makes its host (and the speaker of its sound
// device, when it has one) and hands them over; the run opens the console's
// and the tone's files, builds the services on the host, adds the parts the
// front end asks for, and runs the program to its end.
//
// Built in this order and gone in the reverse one: the console's files, the
// tone's files, the services, the parts. Every file is opened before the
// program starts; one that cannot be ends the run at once, with the files
// opened before it left as they were. The host, and the sound its device
// reads, outlive the run.
#include <functional>
#include <memory>
#include <vector>

#include "host/host.h"
#include "output/console_outputs.h"
#include "program/services.h"
#include "runtime/tone/device_speaker.h"
#include "runtime/tone/tone_outputs.h"

namespace lum {

// The files and the machine of a run. The program's options hold it and its
// parser fills it; the page fills it itself.
struct RunOptions {
  ConsoleFileOptions console;  // --transcript, --stdout
  ToneOutputOptions tone;      // --wav, --flac, --tone-log, --midi, the rate and volume
  MachineSetup setup;          // --dir, --adapter
  // A failed write to a tone file fails the run; false: that file alone is
  // left unfinished (the page's files in memory, which the user may never
  // take).
  bool tone_failures_end_the_run = true;
};

// The sound device's side of a front end.
struct DeviceSound {
  DeviceSpeaker* speaker = nullptr;  // hears the speaker first, when given
  bool plays = false;                // a device plays it: --wav records what it played
};

// What the program's build adds to a run and the page's has not: the
// recordings, the snapshots, the progress line. It lives as long as the run.
class RunPart {
 public:
  virtual ~RunPart() = default;
  // The program has ended, before its report reaches stderr.
  virtual void ProgramEnded() {}
};

// Makes one part once the services are built; may throw OptionError or
// OutputError, which ends the run before the program starts.
using RunPartMaker = std::function<std::unique_ptr<RunPart>(Host& host, Services& services)>;

class MachineRun {
 public:
  // Throws OutputError naming a file that cannot be opened.
  MachineRun(Host& host, const RunOptions& options, DeviceSound device = {},
             const std::vector<RunPartMaker>& parts = {});
  MachineRun(const MachineRun&) = delete;
  MachineRun& operator=(const MachineRun&) = delete;
  ~MachineRun();

  Services& services() { return services_; }
  Console& console() { return services_.console; }

  // The program (or `program` in its place, for tests) to its end with its
  // report and ending, then the console's files finished: RunMachine's exit
  // code.
  int Machine(const std::function<void(Services&)>& program = {});

 private:
  ConsoleOutputs console_files_;
  ToneOutputs tone_files_;
  Services services_;
  std::vector<std::unique_ptr<RunPart>> parts_;
};

}  // namespace lum
