#pragma once
// Which key of the PC keyboard an SDL key event is: the layout's own letter
// where it has one, else the key's place on a US keyboard.
#include <SDL.h>

#include <optional>

#include "host/frontend/key_translation.h"

namespace lum {

// Nothing for keys the PC keyboard lacks and for the modifiers alone.
std::optional<KeyPress> PressFromEvent(const SDL_KeyboardEvent& event);

}  // namespace lum
