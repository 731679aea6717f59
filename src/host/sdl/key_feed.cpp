/*
 * Splits window events into key presses and typed text, both ending in the same deliver callback.
 * swallow_text_ links the two: a press sets or clears it, and the next text event is dropped if it
 * is set. Events must therefore arrive in their original order.
 */
#include "host/sdl/key_feed.h"

#include "host/frontend/key_translation.h"
#include "host/sdl/sdl_keys.h"

namespace lum {

bool KeyFeed::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      KeyDown(event.key);
      return true;
    case SDL_TEXTINPUT:
      Text(event.text.text);
      return true;
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

void KeyFeed::KeyDown(const SDL_KeyboardEvent& event) {
  if (event.keysym.sym == SDLK_PAUSE && !(event.keysym.mod & KMOD_CTRL)) {
    swallow_text_ = false;
    // A held key sends repeats, which would flip the pause on and off.
    if (!event.repeat) pause_();
    return;
  }
  const auto press = PressFromEvent(event);
  if (!press) {
    // Modifiers alone keep a pending swallow; other keys clear it.
    const SDL_Keycode code = event.keysym.sym;
    const bool modifier = code == SDLK_LSHIFT || code == SDLK_RSHIFT || code == SDLK_LCTRL ||
                          code == SDLK_RCTRL || code == SDLK_LALT || code == SDLK_RALT ||
                          code == SDLK_MODE || code == SDLK_LGUI || code == SDLK_RGUI;
    if (!modifier) swallow_text_ = false;
    return;
  }
  const PressResult result = TranslatePress(*press);
  // Alt+X is delivered here and sets the flag, so a following "x" is dropped once; a plain "x"
  // clears it and arrives through Text.
  swallow_text_ = result.outcome != PressOutcome::kTypesText;
  if (result.outcome == PressOutcome::kKey) deliver_(result.key);
  if (result.outcome == PressOutcome::kToggleFullscreen) toggle_fullscreen_();
}

void KeyFeed::Text(const char* utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  for (const Key key : KeysForText(utf8)) deliver_(key);
}

}  // namespace lum
