// What each key of the user's keyboard puts into the BIOS buffer.
#include "host/frontend/key_translation.h"

#include <gtest/gtest.h>

#include "host/sdl/sdl_keys.h"

namespace lum {
namespace {

// One press and what TranslatePress must make of it. The key is compared only when the outcome is
// kKey, so the other rows leave it empty.
struct PressCase {
  KeyPress press;
  PressOutcome outcome;
  Key key;
};

KeyPress Named(KeyId key, bool printable = false) {
  KeyPress p;
  p.key = key;
  p.printable = printable;
  return p;
}
// Only for characters that CharacterKey knows, as its result is dereferenced at once.
KeyPress Named(char character, bool printable) {
  return Named(*CharacterKey(character), printable);
}
// For the cursor keys grey means the separate block and not the keypad, but for Enter it means the
// keypad's own: the SDL cases below expect the same {13, 0xE0} from SDLK_KP_ENTER.
KeyPress Grey(KeyId key) {
  KeyPress p = Named(key);
  p.grey = true;
  return p;
}
// The press is passed by value, so these three wrappers can be nested in any order, each setting
// one flag on its own copy and handing that on.
KeyPress Shift(KeyPress p) {
  return p.shift = true, p;
}
KeyPress Ctrl(KeyPress p) {
  return p.ctrl = true, p;
}
KeyPress Alt(KeyPress p) {
  return p.alt = true, p;
}

TEST(KeyTranslation, EveryKindOfPressGivesItsBiosCodes) {
  using O = PressOutcome;
  // Each key is a character code followed by a scan code. Ctrl keeps the low five bits of a letter
  // or bracket: 'c' is 63h and gives 3, '[' is 5Bh and gives 27. The Alt row counts up from 78h
  // for 1, so 0 in tenth place gives 78h + 9 = 81h, and - and = follow with 82h and 83h. With Ctrl
  // and Alt both down Alt decides for characters, while Break stays Break.
  const PressCase cases[] = {
      // Characters come with the text input; Shift keeps them characters.
      {Named('A', true), O::kTypesText, {}},
      {Shift(Named('A', true)), O::kTypesText, {}},
      {Named(KeyId::kSpace, true), O::kTypesText, {}},
      {Named(KeyId::kOtherCharacter, true), O::kTypesText, {}},
      // Keys of their own.
      {Named(KeyId::kEnter), O::kKey, {13, 0x1C}},
      {Named(KeyId::kBackspace), O::kKey, {8, 0x0E}},
      {Named(KeyId::kEsc), O::kKey, {27, 0x01}},
      {Named(KeyId::kTab), O::kKey, {9, 0x0F}},
      {Shift(Named(KeyId::kTab)), O::kKey, {0, 0x0F}},
      {Named(KeyId::kF1), O::kKey, {0, 0x3B}},
      {Named(KeyId::kF12), O::kKey, {0, 0x86}},
      {Shift(Named(KeyId::kF1)), O::kKey, {0, 0x54}},
      {Ctrl(Named(FunctionKey(10))), O::kKey, {0, 0x67}},
      {Alt(Named(KeyId::kF12)), O::kKey, {0, 0x8C}},
      // The grey cursor block carries E0h; the keypad's twins carry 0.
      {Grey(KeyId::kUp), O::kKey, {0xE0, 0x48}},
      {Named(KeyId::kUp), O::kKey, {0, 0x48}},
      {Grey(KeyId::kDel), O::kKey, {0xE0, 0x53}},
      {Ctrl(Grey(KeyId::kLeft)), O::kKey, {0xE0, 0x73}},
      {Ctrl(Named(KeyId::kRight)), O::kKey, {0, 0x74}},
      {Ctrl(Grey(KeyId::kHome)), O::kKey, {0xE0, 0x77}},
      {Ctrl(Grey(KeyId::kPgDn)), O::kKey, {0xE0, 0x76}},
      {Ctrl(Grey(KeyId::kUp)), O::kKey, {0xE0, 0x8D}},
      {Alt(Grey(KeyId::kUp)), O::kKey, {0, 0x98}},
      {Grey(KeyId::kEnter), O::kKey, {13, 0xE0}},
      // Ctrl and Alt with characters come from the key, not the text.
      {Ctrl(Named('c', true)), O::kKey, {3, 0x2E}},
      {Ctrl(Shift(Named('c', true))), O::kKey, {3, 0x2E}},
      {Ctrl(Named('2', true)), O::kKey, {0, 0x03}},
      {Ctrl(Named('[', true)), O::kKey, {27, 0x1A}},
      {Ctrl(Named(KeyId::kEnter)), O::kKey, {10, 0x1C}},
      {Alt(Named('x', true)), O::kKey, {0, 0x2D}},
      {Alt(Ctrl(Named('x', true))), O::kKey, {0, 0x2D}},
      {Alt(Named('1', true)), O::kKey, {0, 0x78}},
      {Alt(Named('0', true)), O::kKey, {0, 0x81}},
      {Alt(Named('-', true)), O::kKey, {0, 0x82}},
      {Alt(Named('=', true)), O::kKey, {0, 0x83}},
      // Combinations the BIOS has no code for type nothing at all.
      {Alt(Named(';', true)), O::kNothing, {}},
      {Ctrl(Named(KeyId::kOtherCharacter, true)), O::kNothing, {}},
      // Break, print screen and the window's own key.
      {Ctrl(Named(KeyId::kBreak)), O::kKey, kCtrlBreak},
      {Alt(Ctrl(Named(KeyId::kBreak))), O::kKey, kCtrlBreak},
      {Named(KeyId::kBreak), O::kNothing, {}},
      {Ctrl(Named(KeyId::kPrtSc)), O::kKey, {0, 0x72}},
      {Named(KeyId::kPrtSc), O::kNothing, {}},
      {Alt(Named(KeyId::kEnter)), O::kToggleFullscreen, {}},
      {Alt(Grey(KeyId::kEnter)), O::kToggleFullscreen, {}},
  };
  for (const auto& c : cases) {
    const PressResult r = TranslatePress(c.press);
    // All rows share one test and a mismatch doesn't stop the loop, so the message has to spell
    // out the modifiers and the key's number to tell which row failed.
    const std::string what = std::string(c.press.grey ? "Grey+" : "") +
                             (c.press.shift ? "Shift+" : "") + (c.press.ctrl ? "Ctrl+" : "") +
                             (c.press.alt ? "Alt+" : "") + "key " +
                             std::to_string(static_cast<int>(c.press.key));
    EXPECT_EQ(r.outcome, c.outcome) << what;
    if (c.outcome == PressOutcome::kKey) {
      EXPECT_EQ(KeyName(r.key), KeyName(c.key)) << what;
    }
  }
}

// Starts one step earlier than the test above: a hand-made SDL event goes through PressFromEvent,
// and the press that comes out goes through TranslatePress. A fault in either step shows up here.
TEST(KeyTranslation, SdlKeyEventsBecomeTheirKeys) {
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    PressOutcome outcome;
    Key key;
  };
  using O = PressOutcome;
  // The scancode is the key's place and sym is what the layout puts there. On the row with
  // SDL_SCANCODE_Z and SDLK_y the letter wins, giving 15h for Y and not 2Ch for Z. An ampersand on
  // the 1 key has no Alt code of its own, so the place decides and gives 78h. Keypad 8 is a cursor
  // key or text depending on KMOD_NUM.
  const Case cases[] = {
      {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_LCTRL, O::kKey, kCtrlBreak},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, O::kKey, kCtrlBreak},
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, O::kNothing, {}},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, O::kKey, {0xE0, 0x48}},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, O::kKey, {0, 0x48}},  // Num Lock off
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, O::kTypesText, {}},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, O::kKey, {13, 0xE0}},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, O::kKey, {0, 0x67}},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, O::kKey, {3, 0x2E}},
      {SDL_SCANCODE_Z, SDLK_y, KMOD_LALT, O::kKey, {0, 0x15}},          // the layout's letter
      {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_LALT, O::kKey, {0, 0x78}},  // the US place
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT, O::kKey, {0, 0x39}},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, O::kTypesText, {}},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, O::kToggleFullscreen, {}},
  };
  for (const auto& c : cases) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.keysym.scancode = c.scancode;
    event.keysym.sym = c.sym;
    event.keysym.mod = c.mod;
    const auto press = PressFromEvent(event);
    // Has to stop the test, since the optional is dereferenced on the next line.
    ASSERT_TRUE(press) << SDL_GetScancodeName(c.scancode);
    const PressResult r = TranslatePress(*press);
    EXPECT_EQ(r.outcome, c.outcome) << SDL_GetScancodeName(c.scancode);
    if (c.outcome == PressOutcome::kKey) {
      EXPECT_EQ(KeyName(r.key), KeyName(c.key)) << SDL_GetScancodeName(c.scancode);
    }
  }
  // Shift pressed alone makes no press at all; it counts only as a modifier in another key's
  // event.
  SDL_KeyboardEvent shift_alone{};
  shift_alone.keysym.scancode = SDL_SCANCODE_LSHIFT;
  shift_alone.keysym.sym = SDLK_LSHIFT;
  EXPECT_FALSE(PressFromEvent(shift_alone));
}

TEST(KeyTranslation, TextArrivesInCodePage437AndWhatItLacksIsDropped) {
  struct Case {
    const char* utf8;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a", {{'a', 0x1E}}},
      {"Z", {{'Z', 0x2C}}},
      {"7", {{'7', 0x08}}},
      {"+", {{'+', 0x0D}}},
      {"è", {{0x8A, 0}}},
      {"ò", {{0x95, 0}}},
      {"à", {{0x85, 0}}},
      {"°", {{0xF8, 0}}},
      {"é€ù", {{0x82, 0}, {0x97, 0}}},  // no euro sign in the code page
      {"\x7F", {}},
      {"\xFF", {}},  // not UTF-8
  };
  for (const auto& c : cases) {
    const auto keys = KeysForText(c.utf8);
    // The sizes must agree before the loop below may index both lists.
    ASSERT_EQ(keys.size(), c.keys.size()) << c.utf8;
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], c.keys[i]) << c.utf8;
  }
}

}  // namespace
}  // namespace lum
