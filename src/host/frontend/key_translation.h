#pragma once
// What a key pressed on the user's keyboard puts into the BIOS keyboard
// buffer. Kept apart from the window library so the whole table can be
// tested: the window says which key it saw, this decides its codes.
#include <optional>
#include <string_view>
#include <vector>

#include "host/key.h"

namespace lum {

// A key as the window saw it go down.
struct KeyPress {
  KeyId key = KeyId::kEnter;
  bool grey = false;       // the enhanced keyboard's own cursor block or keypad Enter
  bool printable = false;  // alone (or with Shift) it types a character
  bool shift = false, ctrl = false, alt = false;
};

enum class PressOutcome {
  kKey,               // `key` goes into the buffer
  kTypesText,         // the character comes with the text input that follows
  kToggleFullscreen,  // Alt+Enter: the window's, never the program's
  kNothing,           // no code (and the text it may type is not typed)
};

struct PressResult {
  PressOutcome outcome = PressOutcome::kNothing;
  Key key;
};

// Alt takes precedence over Ctrl and Ctrl over Shift, as in the BIOS.
PressResult TranslatePress(const KeyPress& press);

// The keys typed by a text input (UTF-8): one per character code page 437
// has; the others are dropped.
std::vector<Key> KeysForText(std::string_view utf8);

}  // namespace lum
