/*
 * Decides what a key does in the line entry, starting from the bytes a poll would give for it. One
 * byte is a character or a control code, two bytes carry a scan code, and each kind has its own
 * table. SwitchesInsertOff is asked separately, with the key and the command found for it.
 */
#include "runtime/console/entry_keys.h"

#include "runtime/console/polled_key.h"

namespace lum {
namespace {

constexpr uint8_t kCtrlJ = 10;

EntryCommand ForControlCharacter(uint8_t c) {
  switch (c) {
    case 2:
      return EntryCommand::kWordLeft;  // Ctrl+B
    case 3:
      return EntryCommand::kInterrupt;  // Ctrl+C
    case 5:
      return EntryCommand::kEraseToEnd;  // Ctrl+E
    case 6:
      return EntryCommand::kWordRight;  // Ctrl+F
    case 7:
      return EntryCommand::kRefuse;  // Ctrl+G
    case 8:
      return EntryCommand::kBackspace;  // Backspace, Ctrl+H
    case 9:
      return EntryCommand::kTab;  // Tab, Ctrl+I
    case kCtrlJ:
      return EntryCommand::kIgnore;  // Ctrl+J
    case 11:
      return EntryCommand::kHome;  // Ctrl+K
    case 12:
      return EntryCommand::kRefuse;  // Ctrl+L
    case 13:
      return EntryCommand::kFinish;  // Enter, Ctrl+M
    case 14:
      return EntryCommand::kEnd;  // Ctrl+N
    case 18:
      return EntryCommand::kToggleInsert;  // Ctrl+R
    case 20:
      return EntryCommand::kKeyLabels;  // Ctrl+T
    case 21:
    case 27:
      return EntryCommand::kEraseAll;  // Ctrl+U, Esc
    case 28:
      return EntryCommand::kRight;  // Ctrl+\  (backslash)
    case 29:
      return EntryCommand::kLeft;  // Ctrl+]
    // Control codes without an editing task, such as 1, enter the text as characters.
    default:
      return EntryCommand::kType;
  }
}

EntryCommand ForScanCode(uint8_t scan) {
  switch (scan) {
    case 0x4B:
      return EntryCommand::kLeft;
    case 0x4D:
      return EntryCommand::kRight;
    case 0x73:
      return EntryCommand::kWordLeft;
    case 0x74:
      return EntryCommand::kWordRight;
    case 0x47:
      return EntryCommand::kHome;
    case 0x4F:
      return EntryCommand::kEnd;
    case 0x75:
      return EntryCommand::kEraseToEnd;
    case 0x53:
      return EntryCommand::kDelete;
    case 0x52:
      return EntryCommand::kToggleInsert;
    case 0x72:
    case 0x03:
      return EntryCommand::kIgnore;  // Ctrl+PrtSc, Ctrl+2
    default:
      break;
  }
  // F1 to F10 have consecutive scan codes, F11 and F12 stand apart. They must be picked out before
  // the final return, which would make them beep.
  const bool plain_function_key = (scan >= 0x3B && scan <= 0x44) || scan == 0x85 || scan == 0x86;
  if (plain_function_key) return EntryCommand::kIgnore;
  // What is left of the keys a poll reports: Up, Down, PgUp, PgDn, Ctrl with
  // Home, PgUp or PgDn, Shift+Tab, Alt with a letter, digit, "-" or "=", and
  // the shifted function keys.
  return EntryCommand::kRefuse;
}

}  // namespace

EntryKey ClassifyEntryKey(Key key) {
  // Tested before polling, so the break key interrupts whatever bytes a poll would give for it.
  if (key == kCtrlBreak) return {EntryCommand::kInterrupt};
  const Bytes polled = PolledBytes(key);
  if (polled.empty()) return {EntryCommand::kIgnore};
  if (polled.size() == 2) return {ForScanCode(static_cast<uint8_t>(polled[1]))};
  // Unsigned, because a byte such as 0x85 would be negative as a signed char and pass for a
  // control code below.
  const auto c = static_cast<uint8_t>(polled[0]);
  if (c < 0x20) {
    const EntryCommand command = ForControlCharacter(c);
    return {command, command == EntryCommand::kType ? c : uint8_t{0}};
  }
  return {EntryCommand::kType, c};
}

bool SwitchesInsertOff(Key key, EntryCommand command) {
  switch (command) {
    case EntryCommand::kFinish:
    case EntryCommand::kInterrupt:
    case EntryCommand::kLeft:
    case EntryCommand::kRight:
    case EntryCommand::kWordLeft:
    case EntryCommand::kWordRight:
    case EntryCommand::kHome:
    case EntryCommand::kEnd:
    case EntryCommand::kEraseToEnd:
    case EntryCommand::kEraseAll:
      return true;
    case EntryCommand::kIgnore:
      // Several keys share kIgnore, so the command alone cannot single out Ctrl+J; the key's bytes
      // are compared instead.
      return PolledBytes(key) == Bytes(1, static_cast<char>(kCtrlJ));
    // kToggleInsert has to end here: if insert mode were cleared first, the editor's flip would
    // always switch it on.
    default:
      return false;
  }
}

}  // namespace lum
