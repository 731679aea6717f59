#pragma once
// The window's title says what the machine is doing; the screen itself
// stays the program's alone.
//   "LUMINOTA · premi un tasto"                  a key wait
//   "LUMINOTA · Colore del SILENZIO (sfondo)"    a question
//   "LUMINOTA · ottava 5 · durata 1,125"         the walk, its live controls
//   "LUMINOTA · script · ..."                    while the key script types
//   "LUMINOTA · pausa · ..."                     while paused
#include <string>

#include "host/machine_status.h"

namespace lum {

std::string WindowTitle(const MachineStatus& status, bool script_playing, bool paused);

}  // namespace lum
