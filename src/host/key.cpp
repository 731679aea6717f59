/*
 * Translates key-script names and keystrokes into the character and scan code pairs of the BIOS
 * keyboard buffer. A name goes through StrokeFromName, which strips the modifier prefixes and
 * finds the key, then through BiosKey, which reduces Shift, Ctrl and Alt to one and hands the
 * stroke to NamedKey or CharacterKeyCode. Named keys take their codes from kNamed, letters from
 * kCharScan. An empty optional stands for an unknown name or a combination without a code and is
 * passed up to the caller. The tables are constant and no state is kept, so calls need no order.
 */
#include "host/key.h"

#include <cstdio>

#include "base/cp437.h"

namespace lum {
namespace {

// Scan codes of the PC keyboard (US layout) for the characters 0x20..0x7E.
// Index: character - 0x20.
constexpr uint8_t kCharScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33,
    0x0C, 0x34, 0x35,  // space ! " # $ % & ' ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,  // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                    // : ; < = > ? @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                            // [ \ ] ^ _ `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
    0x1A, 0x2B, 0x1B, 0x29,                                                        // { | } ~
};

// Takes A to Z only and does not check: 'C' is 43h, so index 23h, which gives scan code 2Eh.
// Callers fold the letter to upper case first.
uint8_t LetterScan(char upper) {
  return kCharScan[upper - 0x20];
}

struct Named {
  uint8_t plain_scan;  // the key alone: character 0 (or its own character)
  uint8_t plain_ascii;
  uint8_t shift_scan, ctrl_scan, alt_scan;  // 0: the combination gives nothing
  uint8_t ctrl_ascii = 0;
};

// Keys of their own (kEnter .. kF12, then the space bar): their codes alone
// and with Shift, Ctrl and Alt.
constexpr Named kNamed[] = {
    {0x1C, 13, 0x1C, 0x1C, 0x1C, 10},    // Enter
    {0x01, 27, 0x01, 0x01, 0x01, 27},    // Esc
    {0x0F, 9, 0x0F, 0x94, 0xA5, 0},      // Tab
    {0x0E, 8, 0x0E, 0x0E, 0x0E, 127},    // Backspace
    {0x47, 0, 0x47, 0x77, 0x97},         // Home
    {0x48, 0, 0x48, 0x8D, 0x98},         // Up
    {0x49, 0, 0x49, 0x84, 0x99},         // PgUp
    {0x4B, 0, 0x4B, 0x73, 0x9B},         // Left
    {0x4D, 0, 0x4D, 0x74, 0x9D},         // Right
    {0x4F, 0, 0x4F, 0x75, 0x9F},         // End
    {0x50, 0, 0x50, 0x91, 0xA0},         // Down
    {0x51, 0, 0x51, 0x76, 0xA1},         // PgDn
    {0x52, 0, 0x52, 0x92, 0xA2},         // Ins
    {0x53, 0, 0x53, 0x93, 0xA3},         // Del
    {0x3B, 0, 0x54, 0x5E, 0x68},         // F1
    {0x3C, 0, 0x55, 0x5F, 0x69},         // F2
    {0x3D, 0, 0x56, 0x60, 0x6A},         // F3
    {0x3E, 0, 0x57, 0x61, 0x6B},         // F4
    {0x3F, 0, 0x58, 0x62, 0x6C},         // F5
    {0x40, 0, 0x59, 0x63, 0x6D},         // F6
    {0x41, 0, 0x5A, 0x64, 0x6E},         // F7
    {0x42, 0, 0x5B, 0x65, 0x6F},         // F8
    {0x43, 0, 0x5C, 0x66, 0x70},         // F9
    {0x44, 0, 0x5D, 0x67, 0x71},         // F10
    {0x85, 0, 0x87, 0x89, 0x8B},         // F11
    {0x86, 0, 0x88, 0x8A, 0x8C},         // F12
    {0x39, ' ', 0x39, 0x39, 0x39, ' '},  // Space
};
constexpr size_t kSpaceRow = std::size(kNamed) - 1;
// Rows are found by position, so the 26 ids from kEnter to kF12 must fill rows 0 to 25 and the
// space bar row 26. This catches a missing or extra row, but not two rows swapped.
static_assert(static_cast<size_t>(KeyId::kF12) - static_cast<size_t>(KeyId::kEnter) + 1 ==
              kSpaceRow);

// The space bar's id is its character, outside the run that starts at kEnter, so its row is picked
// apart. Null tells BiosKey to treat the id as a character key.
const Named* NamedCodes(KeyId id) {
  if (id == KeyId::kSpace) return &kNamed[kSpaceRow];
  if (id >= KeyId::kEnter && id <= KeyId::kF12) {
    return &kNamed[static_cast<size_t>(id) - static_cast<size_t>(KeyId::kEnter)];
  }
  return nullptr;
}

// Expects at most one of shift, ctrl and alt to be true, as BiosKey arranges. Grey keys are
// settled first, then the keys with a character of their own, and last the cursor and function
// keys, which differ only in scan code.
std::optional<Key> NamedKey(KeyId id, const Named& n, bool shift, bool ctrl, bool alt, bool grey) {
  // The scan range 47h to 53h takes in Home to Del and leaves out the function keys, whose
  // character is 0 too; so Grey+F1 gives nothing.
  const bool is_cursor_key = n.plain_ascii == 0 && n.plain_scan >= 0x47 && n.plain_scan <= 0x53;
  if (grey && !is_cursor_key && id != KeyId::kEnter) return std::nullopt;
  if (grey) {
    // The grey keys carry E0h where the keypad keys carry 0.
    // The grey Enter: E0h in the scan byte; with Alt its own code A6h.
    if (id == KeyId::kEnter) {
      if (alt) return Key{0, 0xA6};
      return Key{static_cast<uint8_t>(ctrl ? 10 : 13), 0xE0};
    }
    // With Alt the character is 0, not E0h: Grey+Alt+Up is 00/98, while Grey+Ctrl+Up is E0/8D.
    // Shift changes nothing on a grey key.
    if (alt) return Key{0, n.alt_scan};
    if (ctrl) return Key{0xE0, n.ctrl_scan};
    return Key{0xE0, n.plain_scan};
  }
  // Enter, Esc, Tab, Backspace and Space. Ctrl changes the character but keeps the plain scan
  // code, so Ctrl+Enter is 0A/1C; Tab is the exception and loses its character with Shift or Ctrl.
  if (n.plain_ascii != 0 && !alt) {
    if (shift && id == KeyId::kTab) return Key{0, 0x0F};
    if (ctrl) {
      if (id == KeyId::kTab) return Key{0, 0x94};
      return Key{n.ctrl_ascii, n.plain_scan};
    }
    return Key{n.plain_ascii, n.plain_scan};
  }
  if (n.plain_ascii != 0 && alt) return Key{0, n.alt_scan};
  const uint8_t scan = shift ? n.shift_scan : ctrl ? n.ctrl_scan : alt ? n.alt_scan : n.plain_scan;
  return Key{0, scan};
}

// Expects c as CharacterKey returns it, with letters in lower case; a capital would match none of
// the letter ranges.
std::optional<Key> CharacterKeyCode(char c, bool shift, bool ctrl, bool alt) {
  if (ctrl) {
    if (c >= 'a' && c <= 'z') {
      // Ctrl with a letter gives its place in the alphabet: Ctrl+C is character 3 with the scan
      // code of C, 2Eh.
      return Key{static_cast<uint8_t>(c - 'a' + 1), LetterScan(UpperCaseAToZ(c))};
    }
    switch (c) {
      case '2':
        return Key{0, 0x03};
      case '[':
        return Key{27, 0x1A};
      case '\\':
        return Key{28, 0x2B};
      case ']':
        return Key{29, 0x1B};
      case '6':
        return Key{30, 0x07};
      case '-':
        return Key{31, 0x0C};
      default:
        return std::nullopt;
    }
  }
  if (alt) {
    if (c >= 'a' && c <= 'z') return Key{0, LetterScan(UpperCaseAToZ(c))};
    // The Alt codes of the digit row run on from 78h in keyboard order: 1 is 78h, 9 is 80h, then
    // 0, - and = follow as 81h to 83h. That is why 0 cannot share the formula.
    if (c >= '1' && c <= '9') return Key{0, static_cast<uint8_t>(0x78 + (c - '1'))};
    if (c == '0') return Key{0, 0x81};
    if (c == '-') return Key{0, 0x82};
    if (c == '=') return Key{0, 0x83};
    return std::nullopt;
  }
  if (shift) {
    if (c >= 'a' && c <= 'z') return KeyForCharacter(static_cast<uint8_t>(UpperCaseAToZ(c)));
    return std::nullopt;
  }
  return std::nullopt;  // plain characters are typed as they stand, not by name
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` starts with `lower_prefix`, in any case.
bool StartsWithNoCase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (size_t i = 0; i < lower_prefix.size(); ++i) {
    // Only text is folded, so a prefix containing a capital would never match.
    if (Lower(text[i]) != lower_prefix[i]) return false;
  }
  return true;
}

struct NameOfKey {
  std::string_view name;  // lower case
  KeyId id;
};

// F2 to F11 have no enumerator, so FunctionKey computes their ids. Two names may share one id, as
// for kPrtSc.
constexpr NameOfKey kKeyNames[] = {
    {"enter", KeyId::kEnter}, {"esc", KeyId::kEsc},
    {"tab", KeyId::kTab},     {"backspace", KeyId::kBackspace},
    {"space", KeyId::kSpace}, {"home", KeyId::kHome},
    {"up", KeyId::kUp},       {"pgup", KeyId::kPgUp},
    {"left", KeyId::kLeft},   {"right", KeyId::kRight},
    {"end", KeyId::kEnd},     {"down", KeyId::kDown},
    {"pgdn", KeyId::kPgDn},   {"ins", KeyId::kIns},
    {"del", KeyId::kDel},     {"f1", KeyId::kF1},
    {"f2", FunctionKey(2)},   {"f3", FunctionKey(3)},
    {"f4", FunctionKey(4)},   {"f5", FunctionKey(5)},
    {"f6", FunctionKey(6)},   {"f7", FunctionKey(7)},
    {"f8", FunctionKey(8)},   {"f9", FunctionKey(9)},
    {"f10", FunctionKey(10)}, {"f11", FunctionKey(11)},
    {"f12", KeyId::kF12},     {"break", KeyId::kBreak},
    {"prtsc", KeyId::kPrtSc}, {"printscreen", KeyId::kPrtSc},
};

// A key-script name as a stroke; nothing for an unknown name.
std::optional<KeyStroke> StrokeFromName(std::string_view rest) {
  constexpr struct {
    std::string_view prefix;
    uint8_t flag;
  } kPrefixes[] = {
      {"shift+", kShiftKey}, {"ctrl+", kCtrlKey}, {"alt+", kAltKey}, {"grey+", kGreyKey}};
  KeyStroke stroke;
  // Passes repeat until one strips nothing, so prefixes may come in any order, as in Grey+Ctrl+Up
  // or Ctrl+Grey+Up. Each match shortens rest, so the loop ends.
  for (bool more = true; more;) {
    more = false;
    for (const auto& p : kPrefixes) {
      if (StartsWithNoCase(rest, p.prefix)) {
        stroke.modifiers |= p.flag;
        rest.remove_prefix(p.prefix.size());
        more = true;
      }
    }
  }
  const int modifiers = !!(stroke.modifiers & kShiftKey) + !!(stroke.modifiers & kCtrlKey) +
                        !!(stroke.modifiers & kAltKey);
  // Grey is left out of the count because it picks a key rather than modifying one. A bare "Ctrl+"
  // leaves rest empty and is refused here, before rest[0] is read.
  if (modifiers > 1 || rest.empty()) return std::nullopt;
  for (const auto& n : kKeyNames) {
    // The sizes must agree as well, since a prefix test alone would take "f12" for "f1".
    if (rest.size() == n.name.size() && StartsWithNoCase(rest, n.name)) {
      stroke.id = n.id;
      return stroke;
    }
  }
  if (rest.size() != 1) return std::nullopt;
  // With Ctrl the shifted signs name their key: Ctrl+@ is Ctrl+2.
  if (stroke.modifiers & kCtrlKey) {
    if (rest[0] == '@') rest = "2";
    if (rest[0] == '^') rest = "6";
    if (rest[0] == '_') rest = "-";
  }
  if (rest[0] == ' ') return std::nullopt;  // the space bar is {Space}
  // CharacterKey folds case, so Alt+X and Alt+x are the same stroke; a capital does not imply
  // Shift.
  const auto id = CharacterKey(rest[0]);
  if (!id) return std::nullopt;
  stroke.id = *id;
  return stroke;
}

}  // namespace

std::optional<KeyId> KeyIdOfName(std::string_view name) {
  // StrokeFromName refuses a bare space, so it is accepted here before the call.
  if (name.size() == 1 && name[0] == ' ') return KeyId::kSpace;
  const auto stroke = StrokeFromName(name);
  if (!stroke || stroke->modifiers != 0) return std::nullopt;
  return stroke->id;
}

std::optional<KeyId> CharacterKey(char c) {
  c = Lower(c);
  const bool known = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
                     c == '=' || c == '[' || c == ']' || c == '\\' || c == ';' || c == '\'' ||
                     c == '`' || c == ',' || c == '.' || c == '/';
  if (!known) return std::nullopt;
  // An id of this kind is the character itself. The accepted characters all lie below 80h, so they
  // cannot collide with the ids from kEnter on.
  return static_cast<KeyId>(c);
}

std::optional<Key> BiosKey(KeyStroke stroke) {
  const uint8_t m = stroke.modifiers;
  const bool grey = m & kGreyKey;
  // These ids have no row in kNamed and are no characters, so they are settled before the general
  // path. Break and PrtSc need Ctrl, and Shift or Alt held as well makes no difference.
  switch (stroke.id) {
    case KeyId::kBreak:
      if (!(m & kCtrlKey) || grey) return std::nullopt;
      return kCtrlBreak;
    case KeyId::kPrtSc:
      if (!(m & kCtrlKey) || grey) return std::nullopt;
      return Key{0, 0x72};
    case KeyId::kKeypadCharacter:
    case KeyId::kOtherCharacter:
      return std::nullopt;  // their character comes as text, with nothing else
    default:
      break;
  }
  // The strongest modifier alone counts.
  const bool alt = m & kAltKey;
  // Leaves at most one flag true: Ctrl+Alt+Del counts as Alt+Del, 00/A3. NamedKey tests shift
  // before ctrl and CharacterKeyCode tests ctrl before alt, so without this the wrong modifier
  // would win.
  const bool ctrl = !alt && (m & kCtrlKey);
  const bool shift = !alt && !ctrl && (m & kShiftKey);
  if (const Named* n = NamedCodes(stroke.id))
    return NamedKey(stroke.id, *n, shift, ctrl, alt, grey);
  const char c = static_cast<char>(stroke.id);
  if (grey || !CharacterKey(c)) return std::nullopt;
  return CharacterKeyCode(c, shift, ctrl, alt);
}

std::optional<Key> KeyFromName(std::string_view name) {
  const auto stroke = StrokeFromName(name);
  if (!stroke) return std::nullopt;
  return BiosKey(*stroke);
}

Key KeyForCharacter(uint8_t c) {
  // kCharScan ends at 7Eh, so 7Fh must stay out. 'A' (41h) is index 21h and gives 41/1E.
  if (c >= 0x20 && c < 0x7F) return {c, kCharScan[c - 0x20]};
  return {c, 0};  // typed on the keypad with Alt: no scan code
}

// Printable characters are shown as well as their codes, such as 'A' (41/1E); the Up key reads
// 00/48.
std::string KeyName(Key key) {
  char text[32];
  if (key.ascii >= 0x20 && key.ascii < 0x7F) {
    std::snprintf(text, sizeof text, "'%c' (%02X/%02X)", key.ascii, key.ascii, key.scan);
  } else {
    std::snprintf(text, sizeof text, "%02X/%02X", key.ascii, key.scan);
  }
  return text;
}

}  // namespace lum
