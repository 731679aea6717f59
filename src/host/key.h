#pragma once
// A key as the keyboard BIOS keeps it in its buffer: the character code and
// the scan code. Ordinary keys have a character; special keys have character
// 0 (or E0h for the grey keys of the enhanced keyboard) and a scan code.
// Ctrl+Break is stored as 0/0.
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

// Parses a key name of the key-script syntax ("Enter", "Ctrl+Left", "F1",
// "Alt+X", "Grey+Up", "Ctrl+Break", "Ctrl+C", "Shift+Tab", ...). Nothing for
// an unknown name. The one table of key codes lives behind this.
std::optional<Key> KeyFromName(std::string_view name);

// The key that types a CP437 character (its scan code as on a US layout;
// the program only ever looks at the character).
Key KeyForCharacter(uint8_t cp437);

// A readable name for logs and error messages.
std::string KeyName(Key key);

}  // namespace lum
