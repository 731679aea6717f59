#include "host/sdl/lost_display.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace lum {
namespace {

std::function<void()>& LostAction() {
  static std::function<void()> action;
  return action;
}

int OnIoError(::Display*) {
  if (LostAction()) LostAction()();
  std::_Exit(2);  // the action does not come back; never Xlib's exit
}

}  // namespace

void WhenTheDisplayIsLost(std::function<void()> action) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  LostAction() = std::move(action);
  XSetIOErrorHandler(&OnIoError);
}

}  // namespace lum
