/*
 * Maps a key press to an outcome, and typed UTF-8 text to code page 437 keys. TranslatePress
 * settles the special keys first, leaves plain printable ones to the text path, and looks up the
 * rest by script name.
 */
#include "host/sdl/key_translation.h"

#include "host/cp437.h"

namespace lum {
namespace {

bool IsBreakKey(const std::string& name) {
  return name == "Pause" || name == "ScrollLock";
}

// The key-script name of the press with its one strongest modifier.
std::string ScriptName(const KeyPress& press) {
  // One modifier counts, Alt before Ctrl before Shift: Ctrl+Shift+F1 gives "Ctrl+F1".
  std::string name = press.grey ? "Grey+" : "";
  if (press.alt) {
    name += "Alt+";
  } else if (press.ctrl) {
    name += "Ctrl+";
  } else if (press.shift) {
    name += "Shift+";
  }
  return name + press.name;
}

PressResult Found(std::optional<Key> key) {
  if (!key) return {};
  return {PressOutcome::kKey, *key};
}

}  // namespace

PressResult TranslatePress(const KeyPress& press) {
  if (press.alt && press.name == "Enter") return {PressOutcome::kToggleFullscreen, {}};
  if (IsBreakKey(press.name)) return press.ctrl ? Found(kCtrlBreak) : PressResult{};
  if (press.name == "PrtSc") return press.ctrl ? Found(KeyFromName("Ctrl+PrtSc")) : PressResult{};
  // Shift does not matter here, as the text event already carries the shifted character.
  if (press.printable && !press.ctrl && !press.alt) return {PressOutcome::kTypesText, {}};
  return Found(KeyFromName(ScriptName(press)));
}

std::vector<Key> KeysForText(std::string_view utf8) {
  std::vector<Key> keys;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto code_point = DecodeUtf8(utf8, pos);
    // Control characters are skipped, while 0x20, the space, passes. Only DecodeUtf8 moves `pos`,
    // so it must advance on bad input too or the loop never ends.
    if (!code_point || *code_point < 0x20 || *code_point == 0x7F) continue;
    if (const auto byte = UnicodeToCp437(*code_point)) keys.push_back(KeyForCharacter(*byte));
  }
  return keys;
}

}  // namespace lum
