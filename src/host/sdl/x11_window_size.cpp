/*
 * Asks Xlib itself for the window's attributes; a build without X11, another video driver or a
 * failed query gives nothing.
 */
#include "host/sdl/x11_window_size.h"

#include <SDL_syswm.h>

namespace lum {

std::optional<std::pair<int, int>> X11WindowSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to check the struct's layout, so it is set before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
    return std::nullopt;
  }
  return std::pair{attributes.width, attributes.height};
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace lum
