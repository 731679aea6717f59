#pragma once
// Everything the program calls: the run-time services of one machine.
#include <filesystem>

#include "host/host.h"
#include "picture/memory_space.h"
#include "picture/picture_array.h"
#include "program/walk_observer.h"
#include "runtime/console/console.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "runtime/errors/trap.h"
#include "runtime/tone/tone_service.h"

namespace lum {

// How this machine is set up: plain values, fixed for the run.
struct MachineSetup {
  std::filesystem::path drive_root;  // empty: the current folder
  AdapterProfile adapter{};          // a VGA unless said

  // The drive's root folder, the current one when none is given.
  std::filesystem::path Root() const {
    return drive_root.empty() ? std::filesystem::current_path() : drive_root;
  }
};

struct Services {
  // `files`: the console's transcript and redirected standard output, which
  // the run owns (nothing: neither).
  explicit Services(Host& machine, const MachineSetup& machine_setup = {},
                    ConsoleOutputs* files = nullptr)
      : host(machine),
        setup{machine_setup.Root(), machine_setup.adapter},
        display(setup.adapter, ending),
        console(machine, display, files),
        tone(machine, ending) {}

  Host& host;
  const MachineSetup setup;  // the root resolved
  ErrorTrap trap;
  ProgramEnding ending;
  Display display;
  Console console;
  PictureArray picture_array;
  MemorySpace memory{picture_array, display};  // CurrentSegment and the areas it reaches
  ToneService tone;
  WalkObserver* walk_observer = nullptr;  // the piano roll, when asked
};

}  // namespace lum
