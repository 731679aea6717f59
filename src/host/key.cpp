#include "host/key.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>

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

uint8_t LetterScan(char upper) {
  return kCharScan[upper - 0x20];
}

struct Named {
  uint8_t plain_scan;  // the key alone: character 0 (or its own character)
  uint8_t plain_ascii;
  uint8_t shift_scan, ctrl_scan, alt_scan;  // 0: the combination gives nothing
  uint8_t ctrl_ascii = 0;
};

// Special keys: their codes alone and with Shift, Ctrl and Alt.
const std::map<std::string, Named>& SpecialKeys() {
  static const std::map<std::string, Named> keys = [] {
    std::map<std::string, Named> k;
    k["enter"] = {0x1C, 13, 0x1C, 0x1C, 0x1C, 10};
    k["esc"] = {0x01, 27, 0x01, 0x01, 0x01, 27};
    k["tab"] = {0x0F, 9, 0x0F, 0x94, 0xA5, 0};
    k["backspace"] = {0x0E, 8, 0x0E, 0x0E, 0x0E, 127};
    k["space"] = {0x39, ' ', 0x39, 0x39, 0x39, ' '};
    k["home"] = {0x47, 0, 0x47, 0x77, 0x97};
    k["up"] = {0x48, 0, 0x48, 0x8D, 0x98};
    k["pgup"] = {0x49, 0, 0x49, 0x84, 0x99};
    k["left"] = {0x4B, 0, 0x4B, 0x73, 0x9B};
    k["right"] = {0x4D, 0, 0x4D, 0x74, 0x9D};
    k["end"] = {0x4F, 0, 0x4F, 0x75, 0x9F};
    k["down"] = {0x50, 0, 0x50, 0x91, 0xA0};
    k["pgdn"] = {0x51, 0, 0x51, 0x76, 0xA1};
    k["ins"] = {0x52, 0, 0x52, 0x92, 0xA2};
    k["del"] = {0x53, 0, 0x53, 0x93, 0xA3};
    for (int f = 1; f <= 10; ++f) {
      k["f" + std::to_string(f)] = {static_cast<uint8_t>(0x3A + f), 0,
                                    static_cast<uint8_t>(0x53 + f), static_cast<uint8_t>(0x5D + f),
                                    static_cast<uint8_t>(0x67 + f)};
    }
    k["f11"] = {0x85, 0, 0x87, 0x89, 0x8B};
    k["f12"] = {0x86, 0, 0x88, 0x8A, 0x8C};
    return k;
  }();
  return keys;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Key KeyForCharacter(uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return {c, kCharScan[c - 0x20]};
  return {c, 0};  // typed on the keypad with Alt: no scan code
}

std::optional<Key> KeyFromName(std::string_view name) {
  bool shift = false, ctrl = false, alt = false, grey = false;
  std::string rest = Lower(name);
  for (;;) {
    if (rest.rfind("shift+", 0) == 0) {
      shift = true;
      rest.erase(0, 6);
    } else if (rest.rfind("ctrl+", 0) == 0) {
      ctrl = true;
      rest.erase(0, 5);
    } else if (rest.rfind("alt+", 0) == 0) {
      alt = true;
      rest.erase(0, 4);
    } else if (rest.rfind("grey+", 0) == 0) {
      grey = true;
      rest.erase(0, 5);
    } else {
      break;
    }
  }
  const int modifiers = shift + ctrl + alt;
  if (modifiers > 1 || rest.empty()) return std::nullopt;

  if (rest == "break") {
    if (!ctrl || grey) return std::nullopt;
    return kCtrlBreak;
  }
  if (rest == "prtsc" || rest == "printscreen") {
    if (!ctrl || grey) return std::nullopt;
    return Key{0, 0x72};
  }

  const auto& specials = SpecialKeys();
  if (const auto it = specials.find(rest); it != specials.end()) {
    const Named& n = it->second;
    const bool is_cursor_key = n.plain_ascii == 0 && n.plain_scan >= 0x47 && n.plain_scan <= 0x53;
    if (grey && !is_cursor_key && rest != "enter") return std::nullopt;
    if (grey) {
      // The grey keys carry E0h where the keypad keys carry 0.
      // The grey Enter: E0h in the scan byte; with Alt its own code A6h.
      if (rest == "enter") {
        if (alt) return Key{0, 0xA6};
        return Key{static_cast<uint8_t>(ctrl ? 10 : 13), 0xE0};
      }
      if (alt) return Key{0, static_cast<uint8_t>(n.alt_scan)};
      if (ctrl) return Key{0xE0, n.ctrl_scan};
      return Key{0xE0, n.plain_scan};
    }
    if (n.plain_ascii != 0 && !alt) {
      if (shift && rest == "tab") return Key{0, 0x0F};
      if (ctrl) {
        if (rest == "tab") return Key{0, 0x94};
        return Key{n.ctrl_ascii, n.plain_scan};
      }
      return Key{n.plain_ascii, n.plain_scan};
    }
    if (n.plain_ascii != 0 && alt) return Key{0, n.alt_scan};
    const uint8_t scan = shift  ? n.shift_scan
                         : ctrl ? n.ctrl_scan
                         : alt  ? n.alt_scan
                                : n.plain_scan;
    return Key{0, scan};
  }

  if (grey || rest.size() != 1) return std::nullopt;
  const char c = rest[0];
  if (ctrl) {
    if (c >= 'a' && c <= 'z') {
      const char upper = static_cast<char>(c - 'a' + 'A');
      return Key{static_cast<uint8_t>(c - 'a' + 1), LetterScan(upper)};
    }
    switch (c) {
      case '2':
      case '@':
        return Key{0, 0x03};
      case '[':
        return Key{27, 0x1A};
      case '\\':
        return Key{28, 0x2B};
      case ']':
        return Key{29, 0x1B};
      case '6':
      case '^':
        return Key{30, 0x07};
      case '-':
      case '_':
        return Key{31, 0x0C};
      default:
        return std::nullopt;
    }
  }
  if (alt) {
    if (c >= 'a' && c <= 'z') return Key{0, LetterScan(static_cast<char>(c - 'a' + 'A'))};
    if (c >= '1' && c <= '9') return Key{0, static_cast<uint8_t>(0x78 + (c - '1'))};
    if (c == '0') return Key{0, 0x81};
    if (c == '-') return Key{0, 0x82};
    if (c == '=') return Key{0, 0x83};
    return std::nullopt;
  }
  if (shift) {
    if (c >= 'a' && c <= 'z') return KeyForCharacter(static_cast<uint8_t>(c - 'a' + 'A'));
    return std::nullopt;
  }
  return std::nullopt;  // plain characters are typed as they stand, not by name
}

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
