/*
 * Sorts a key press into a window command, text still to come, a BIOS key or nothing, and turns
 * that later text into keys.
 */
#include "host/frontend/key_translation.h"

#include "base/cp437.h"

namespace lum {

PressResult TranslatePress(const KeyPress& press) {
  if (press.alt && press.key == KeyId::kEnter) return {PressOutcome::kToggleFullscreen, {}};
  // With Ctrl or Alt held no text is awaited, so the press goes on to BiosKey.
  if (press.printable && !press.ctrl && !press.alt) return {PressOutcome::kTypesText, {}};
  const uint8_t modifiers = (press.shift ? kShiftKey : 0) | (press.ctrl ? kCtrlKey : 0) |
                            (press.alt ? kAltKey : 0) | (press.grey ? kGreyKey : 0);
  const auto key = BiosKey({press.key, modifiers});
  if (!key) return {};
  return {PressOutcome::kKey, *key};
}

std::vector<Key> KeysForText(std::string_view utf8) {
  std::vector<Key> keys;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto code_point = DecodeUtf8(utf8, pos);
    // DecodeUtf8 has moved pos on by now, so skipping a control character cannot stall the loop.
    if (!code_point || *code_point < 0x20 || *code_point == 0x7F) continue;
    if (const auto byte = UnicodeToCp437(*code_point)) keys.push_back(KeyForCharacter(*byte));
  }
  return keys;
}

}  // namespace lum
