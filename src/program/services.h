#pragma once
// Everything the program calls: the run-time services of one machine.
#include "host/host.h"
#include "picture/memory_space.h"
#include "picture/picture_array.h"
#include "runtime/console/console.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "runtime/errors/trap.h"
#include "runtime/tone/tone_service.h"

namespace lum {

struct Services {
  explicit Services(Host& machine)
      : host(machine), display(machine, ending), console(machine, display), tone(machine, ending) {}

  Host& host;
  ErrorTrap trap;
  ProgramEnding ending;
  Display display;
  Console console;
  PictureArray picture_array;
  MemorySpace memory{picture_array, display};  // CurrentSegment and the areas it reaches
  ToneService tone;
};

}  // namespace lum
