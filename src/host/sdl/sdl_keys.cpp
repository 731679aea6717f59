#include "host/sdl/sdl_keys.h"

#include <map>

namespace lum {
namespace {

struct Special {
  KeyId key;
  bool grey;
};

// Keys that type no character; the cursor block and keypad Enter are grey.
const std::map<SDL_Scancode, Special>& SpecialKeys() {
  static const std::map<SDL_Scancode, Special> keys = {
      {SDL_SCANCODE_RETURN, {KeyId::kEnter, false}},
      {SDL_SCANCODE_KP_ENTER, {KeyId::kEnter, true}},
      {SDL_SCANCODE_ESCAPE, {KeyId::kEsc, false}},
      {SDL_SCANCODE_TAB, {KeyId::kTab, false}},
      {SDL_SCANCODE_BACKSPACE, {KeyId::kBackspace, false}},
      {SDL_SCANCODE_UP, {KeyId::kUp, true}},
      {SDL_SCANCODE_DOWN, {KeyId::kDown, true}},
      {SDL_SCANCODE_LEFT, {KeyId::kLeft, true}},
      {SDL_SCANCODE_RIGHT, {KeyId::kRight, true}},
      {SDL_SCANCODE_HOME, {KeyId::kHome, true}},
      {SDL_SCANCODE_END, {KeyId::kEnd, true}},
      {SDL_SCANCODE_PAGEUP, {KeyId::kPgUp, true}},
      {SDL_SCANCODE_PAGEDOWN, {KeyId::kPgDn, true}},
      {SDL_SCANCODE_INSERT, {KeyId::kIns, true}},
      {SDL_SCANCODE_DELETE, {KeyId::kDel, true}},
      {SDL_SCANCODE_F1, {KeyId::kF1, false}},
      {SDL_SCANCODE_F2, {FunctionKey(2), false}},
      {SDL_SCANCODE_F3, {FunctionKey(3), false}},
      {SDL_SCANCODE_F4, {FunctionKey(4), false}},
      {SDL_SCANCODE_F5, {FunctionKey(5), false}},
      {SDL_SCANCODE_F6, {FunctionKey(6), false}},
      {SDL_SCANCODE_F7, {FunctionKey(7), false}},
      {SDL_SCANCODE_F8, {FunctionKey(8), false}},
      {SDL_SCANCODE_F9, {FunctionKey(9), false}},
      {SDL_SCANCODE_F10, {FunctionKey(10), false}},
      {SDL_SCANCODE_F11, {FunctionKey(11), false}},
      {SDL_SCANCODE_F12, {KeyId::kF12, false}},
      {SDL_SCANCODE_PAUSE, {KeyId::kBreak, false}},
      {SDL_SCANCODE_SCROLLLOCK, {KeyId::kBreak, false}},
      {SDL_SCANCODE_PRINTSCREEN, {KeyId::kPrtSc, false}},
  };
  return keys;
}

// The keypad with Num Lock off: its cursor keys.
const std::map<SDL_Scancode, KeyId>& KeypadCursorKeys() {
  static const std::map<SDL_Scancode, KeyId> keys = {
      {SDL_SCANCODE_KP_7, KeyId::kHome},  {SDL_SCANCODE_KP_8, KeyId::kUp},
      {SDL_SCANCODE_KP_9, KeyId::kPgUp},  {SDL_SCANCODE_KP_4, KeyId::kLeft},
      {SDL_SCANCODE_KP_6, KeyId::kRight}, {SDL_SCANCODE_KP_1, KeyId::kEnd},
      {SDL_SCANCODE_KP_2, KeyId::kDown},  {SDL_SCANCODE_KP_3, KeyId::kPgDn},
      {SDL_SCANCODE_KP_0, KeyId::kIns},   {SDL_SCANCODE_KP_PERIOD, KeyId::kDel},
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

// The key that types a character: the layout's letter, digit or sign when
// it is plain ASCII, else the US key at the same place.
std::optional<KeyId> CharacterKeyOf(const SDL_Keysym& sym) {
  if (sym.scancode == SDL_SCANCODE_SPACE) return KeyId::kSpace;
  const SDL_Keycode code = sym.sym;
  if (code > ' ' && code < 0x7F) {
    if (const auto key = CharacterKey(static_cast<char>(code))) return key;
  }
  if (const auto it = UsPlaces().find(sym.scancode); it != UsPlaces().end()) {
    return CharacterKey(it->second);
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
    press.key = it->second.key;
    press.grey = it->second.grey;
    return press;
  }
  if (IsKeypadCharacter(sym.scancode)) {
    const auto cursor = KeypadCursorKeys().find(sym.scancode);
    if (!(sym.mod & KMOD_NUM) && cursor != KeypadCursorKeys().end()) {
      press.key = cursor->second;
      return press;
    }
    press.key = KeyId::kKeypadCharacter;
    press.printable = true;  // the digit or sign comes as text
    return press;
  }
  if (const auto key = CharacterKeyOf(sym)) {
    press.key = *key;
    press.printable = true;
    return press;
  }
  // Keys of other layouts that type a character (è, ò, à ...).
  if (sym.sym >= 0x80 && sym.sym < SDLK_SCANCODE_MASK) {
    press.key = KeyId::kOtherCharacter;
    press.printable = true;
    return press;
  }
  return std::nullopt;
}

}  // namespace lum
