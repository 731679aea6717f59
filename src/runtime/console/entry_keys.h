#pragma once
// The key table of the line entry: what each key does while a value is
// typed. Pure policy, no screen and no keyboard.
#include <cstdint>

#include "host/key.h"

namespace lum {

enum class EntryCommand {
  kType,          // the key's character goes into the entry
  kFinish,        // Enter, Ctrl+M
  kBackspace,     // Backspace, Ctrl+H
  kDelete,        // Del
  kLeft,          // Left, Ctrl+]
  kRight,         // Right, Ctrl+\  (a blank at the end)
  kWordLeft,      // Ctrl+Left, Ctrl+B
  kWordRight,     // Ctrl+Right, Ctrl+F
  kHome,          // Home, Ctrl+K
  kEnd,           // End, Ctrl+N
  kEraseToEnd,    // Ctrl+End, Ctrl+E
  kEraseAll,      // Esc, Ctrl+U
  kTab,           // Tab, Ctrl+I
  kToggleInsert,  // Ins, Ctrl+R
  kInterrupt,     // Ctrl+C, Ctrl+Break
  kKeyLabels,     // Ctrl+T
  kIgnore,        // F1..F12, Ctrl+J, keys a poll does not report
  kRefuse,        // a beep: Up, Down, PgUp, PgDn, Alt+letter, Shift+F1, ...
};

struct EntryKey {
  EntryCommand command = EntryCommand::kIgnore;
  uint8_t character = 0;  // for kType
};

EntryKey ClassifyEntryKey(Key key);

// Enter, Ctrl+C, Ctrl+J, the cursor and word keys, Home, End and the erase
// keys switch insert mode off; every other key leaves it as it is.
bool SwitchesInsertOff(Key key, EntryCommand command);

}  // namespace lum
