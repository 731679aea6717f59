#pragma once
// Turns the window's key and text events into keys of the BIOS buffer. A
// key that gives its own code (Ctrl+C, Alt+X, F1 ...) swallows the text
// input the system may send after it, so nothing arrives twice.
#include <SDL.h>

#include <functional>

#include "host/key.h"

namespace lum {

class KeyFeed {
 public:
  // `deliver` takes each key; `toggle_fullscreen` is Alt+Enter, `pause`
  // the Pause key (without Ctrl, which is Break).
  KeyFeed(std::function<void(Key)> deliver, std::function<void()> toggle_fullscreen,
          std::function<void()> pause)
      : deliver_(std::move(deliver)),
        toggle_fullscreen_(std::move(toggle_fullscreen)),
        pause_(std::move(pause)) {}

  // True when the event was a key or text event.
  bool Handle(const SDL_Event& event);

 private:
  void KeyDown(const SDL_KeyboardEvent& event);
  void Text(const char* utf8);

  std::function<void(Key)> deliver_;
  std::function<void()> toggle_fullscreen_;
  std::function<void()> pause_;
  bool swallow_text_ = false;
};

}  // namespace lum
