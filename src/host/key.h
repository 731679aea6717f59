#pragma once
// A key as the keyboard BIOS keeps it in its buffer: the character code and
// the scan code. Ordinary keys have a character; special keys have character
// 0 (or E0h for the grey keys of the enhanced keyboard) and a scan code.
// Ctrl+Break is stored as 0/0.
//
// A key pressed (by a key script or on the user's keyboard) is a KeyStroke:
// which key and which modifiers. BiosKey is the one table from strokes to
// the codes above; the script parser and the window both use it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lum {

struct Key {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

inline constexpr Key kCtrlBreak{0, 0};

// The keys of the PC keyboard. A key of the main block that types a
// character is named by its unshifted character on a US layout (letters in
// lower case): KeyId('a'), KeyId('2'), KeyId('['); see CharacterKey.
enum class KeyId : uint8_t {
  kSpace = ' ',
  kEnter = 0x80,
  kEsc,
  kTab,
  kBackspace,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kF1,  // kF1 + n - 1 is Fn, up to F12
  kF12 = kF1 + 11,
  kBreak,  // Pause or Scroll Lock: with Ctrl the break key
  kPrtSc,
  kKeypadCharacter,  // a keypad key typing its digit or sign (Num Lock on)
  kOtherCharacter,   // a key of another layout that types a character
};

// Fn, n from 1 to 12.
constexpr KeyId FunctionKey(int n) {
  return static_cast<KeyId>(static_cast<uint8_t>(KeyId::kF1) + n - 1);
}

// Modifier flags of a stroke. Alt takes precedence over Ctrl and Ctrl over
// Shift, as in the BIOS. Grey: the enhanced keyboard's own key of that name
// (the cursor block beside the keypad, the keypad's Enter).
enum KeyModifier : uint8_t {
  kShiftKey = 1,
  kCtrlKey = 2,
  kAltKey = 4,
  kGreyKey = 8,
};

struct KeyStroke {
  KeyId id = KeyId::kEnter;
  uint8_t modifiers = 0;  // KeyModifier flags
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The key typing `c` (either case for letters) unshifted on a US layout:
// a..z, 0..9, space and - = [ ] \ ; ' ` , . /. Nothing for other bytes.
std::optional<KeyId> CharacterKey(char c);

// What the stroke puts into the buffer; nothing when the BIOS has no code
// for the combination. A character key alone or with Shift types its
// character only for letters (other characters are typed as text).
std::optional<Key> BiosKey(KeyStroke stroke);

// Parses a key name of the key-script syntax ("Enter", "Ctrl+Left", "F1",
// "Alt+X", "Grey+Up", "Ctrl+Break", "Ctrl+C", "Shift+Tab", ...), in any
// case, with at most one of Shift, Ctrl and Alt. Nothing for an unknown name
// or a combination without a code.
std::optional<Key> KeyFromName(std::string_view name);

// The key of a plain key-script name without modifiers ("Enter", "F1",
// "PgUp", "a", "2", "[", "Space", "Break", "PrtSc"), in any case; nothing
// for an unknown name.
std::optional<KeyId> KeyIdOfName(std::string_view name);

// The key that types a CP437 character (its scan code as on a US layout;
// the program only ever looks at the character).
Key KeyForCharacter(uint8_t cp437);

// A readable name for logs and error messages.
std::string KeyName(Key key);

}  // namespace lum
