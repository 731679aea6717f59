#include "host/sdl/sdl_keys.h"

#include <map>
#include <string>

namespace lum {
namespace {

struct Special {
  const char* name;
  bool grey;
};

// Keys that type no character; the cursor block and keypad Enter are grey.
const std::map<SDL_Scancode, Special>& SpecialKeys() {
  static const std::map<SDL_Scancode, Special> keys = {
      {SDL_SCANCODE_RETURN, {"Enter", false}},
      {SDL_SCANCODE_KP_ENTER, {"Enter", true}},
      {SDL_SCANCODE_ESCAPE, {"Esc", false}},
      {SDL_SCANCODE_TAB, {"Tab", false}},
      {SDL_SCANCODE_BACKSPACE, {"Backspace", false}},
      {SDL_SCANCODE_UP, {"Up", true}},
      {SDL_SCANCODE_DOWN, {"Down", true}},
      {SDL_SCANCODE_LEFT, {"Left", true}},
      {SDL_SCANCODE_RIGHT, {"Right", true}},
      {SDL_SCANCODE_HOME, {"Home", true}},
      {SDL_SCANCODE_END, {"End", true}},
      {SDL_SCANCODE_PAGEUP, {"PgUp", true}},
      {SDL_SCANCODE_PAGEDOWN, {"PgDn", true}},
      {SDL_SCANCODE_INSERT, {"Ins", true}},
      {SDL_SCANCODE_DELETE, {"Del", true}},
      {SDL_SCANCODE_F1, {"F1", false}},
      {SDL_SCANCODE_F2, {"F2", false}},
      {SDL_SCANCODE_F3, {"F3", false}},
      {SDL_SCANCODE_F4, {"F4", false}},
      {SDL_SCANCODE_F5, {"F5", false}},
      {SDL_SCANCODE_F6, {"F6", false}},
      {SDL_SCANCODE_F7, {"F7", false}},
      {SDL_SCANCODE_F8, {"F8", false}},
      {SDL_SCANCODE_F9, {"F9", false}},
      {SDL_SCANCODE_F10, {"F10", false}},
      {SDL_SCANCODE_F11, {"F11", false}},
      {SDL_SCANCODE_F12, {"F12", false}},
      {SDL_SCANCODE_PAUSE, {"Pause", false}},
      {SDL_SCANCODE_SCROLLLOCK, {"ScrollLock", false}},
      {SDL_SCANCODE_PRINTSCREEN, {"PrtSc", false}},
  };
  return keys;
}

// The keypad with Num Lock off: its cursor keys.
const std::map<SDL_Scancode, const char*>& KeypadCursorKeys() {
  static const std::map<SDL_Scancode, const char*> keys = {
      {SDL_SCANCODE_KP_7, "Home"},     {SDL_SCANCODE_KP_8, "Up"},    {SDL_SCANCODE_KP_9, "PgUp"},
      {SDL_SCANCODE_KP_4, "Left"},     {SDL_SCANCODE_KP_6, "Right"}, {SDL_SCANCODE_KP_1, "End"},
      {SDL_SCANCODE_KP_2, "Down"},     {SDL_SCANCODE_KP_3, "PgDn"},  {SDL_SCANCODE_KP_0, "Ins"},
      {SDL_SCANCODE_KP_PERIOD, "Del"},
  };
  return keys;
}

// The US-layout character of the main block's keys, for layouts whose own
// key there is no ASCII character (the BIOS knows keys by their place).
const std::map<SDL_Scancode, char>& UsPlaces() {
  static const std::map<SDL_Scancode, char> places = [] {
    std::map<SDL_Scancode, char> p;
    for (int i = 0; i < 26; ++i) p[SDL_Scancode(SDL_SCANCODE_A + i)] = static_cast<char>('a' + i);
    for (int i = 0; i < 9; ++i) p[SDL_Scancode(SDL_SCANCODE_1 + i)] = static_cast<char>('1' + i);
    p[SDL_SCANCODE_0] = '0';
    p[SDL_SCANCODE_MINUS] = '-';
    p[SDL_SCANCODE_EQUALS] = '=';
    p[SDL_SCANCODE_LEFTBRACKET] = '[';
    p[SDL_SCANCODE_RIGHTBRACKET] = ']';
    p[SDL_SCANCODE_BACKSLASH] = '\\';
    p[SDL_SCANCODE_SEMICOLON] = ';';
    p[SDL_SCANCODE_APOSTROPHE] = '\'';
    p[SDL_SCANCODE_GRAVE] = '`';
    p[SDL_SCANCODE_COMMA] = ',';
    p[SDL_SCANCODE_PERIOD] = '.';
    p[SDL_SCANCODE_SLASH] = '/';
    return p;
  }();
  return places;
}

bool IsKeypadCharacter(SDL_Scancode code) {
  return code == SDL_SCANCODE_KP_DIVIDE || code == SDL_SCANCODE_KP_MULTIPLY ||
         code == SDL_SCANCODE_KP_MINUS || code == SDL_SCANCODE_KP_PLUS ||
         KeypadCursorKeys().count(code) || code == SDL_SCANCODE_KP_5;
}

// The name of a key that types a character: the layout's letter, digit or
// sign when it is plain ASCII, else the US key at the same place.
std::optional<std::string> CharacterName(const SDL_Keysym& sym) {
  if (sym.scancode == SDL_SCANCODE_SPACE) return "Space";
  const SDL_Keycode code = sym.sym;
  const bool ascii =
      (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') ||
      (code > ' ' && code < 0x7F &&
       std::string("-=[]\\;'`,./").find(static_cast<char>(code)) != std::string::npos);
  if (ascii) return std::string(1, static_cast<char>(code));
  if (const auto it = UsPlaces().find(sym.scancode); it != UsPlaces().end()) {
    return std::string(1, it->second);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> PressFromEvent(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& sym = event.keysym;
  KeyPress press;
  // Right Alt is AltGr on most layouts: what it types comes as text.
  press.shift = sym.mod & KMOD_SHIFT;
  press.ctrl = sym.mod & KMOD_CTRL;
  press.alt = sym.mod & KMOD_LALT;
  if (const auto it = SpecialKeys().find(sym.scancode); it != SpecialKeys().end()) {
    press.name = it->second.name;
    press.grey = it->second.grey;
    return press;
  }
  if (IsKeypadCharacter(sym.scancode)) {
    const auto cursor = KeypadCursorKeys().find(sym.scancode);
    if (!(sym.mod & KMOD_NUM) && cursor != KeypadCursorKeys().end()) {
      press.name = cursor->second;
      return press;
    }
    press.name = "Keypad";
    press.printable = true;  // the digit or sign comes as text
    return press;
  }
  if (const auto name = CharacterName(sym)) {
    press.name = *name;
    press.printable = true;
    return press;
  }
  // Keys of other layouts that type a character (è, ò, à ...).
  if (sym.sym >= 0x80 && sym.sym < SDLK_SCANCODE_MASK) {
    press.name = "Other";
    press.printable = true;
    return press;
  }
  return std::nullopt;
}

}  // namespace lum
