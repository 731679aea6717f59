#pragma once
// The size the X server gives a window, which is what is shown: without a
// window manager a full-screen request changes SDL's idea of the size but
// not the window.
#include <SDL.h>

#include <optional>
#include <utility>

namespace lum {

// Width and height in pixels; nothing when the window is not on X.
std::optional<std::pair<int, int>> X11WindowSize(SDL_Window* window);

}  // namespace lum
