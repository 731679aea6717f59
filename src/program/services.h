#pragma once
// Everything the program calls: the run-time services of one machine.
#include <filesystem>
#include <utility>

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
  std::filesystem::path drive_root = std::filesystem::current_path();
  AdapterProfile adapter{};  // a VGA unless said
};

struct Services {
  explicit Services(Host& machine, MachineSetup machine_setup = {})
      : host(machine),
        setup(std::move(machine_setup)),
        display(setup.adapter, ending),
        console(machine, display),
        tone(machine, ending) {}

  Host& host;
  const MachineSetup setup;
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
