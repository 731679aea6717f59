#include "runtime/console/polled_key.h"

namespace lum {
namespace {

bool InRange(uint8_t scan, uint8_t first, uint8_t last) {
  return scan >= first && scan <= last;
}

bool FunctionKey(uint8_t scan) {
  return InRange(scan, 0x3B, 0x44)      // F1..F10
         || InRange(scan, 0x54, 0x71)   // Shift, Ctrl, Alt with F1..F10
         || InRange(scan, 0x85, 0x8C);  // F11, F12 alone and with a shift key
}

bool AltLetterOrDigit(uint8_t scan) {
  return InRange(scan, 0x10, 0x19)      // Alt+Q..P
         || InRange(scan, 0x1E, 0x26)   // Alt+A..L
         || InRange(scan, 0x2C, 0x32)   // Alt+Z..M
         || InRange(scan, 0x78, 0x83);  // Alt+1..0, Alt+-, Alt+=
}

bool CursorKey(uint8_t scan) {
  switch (scan) {
    case 0x47:
    case 0x48:
    case 0x49:
    case 0x4B:  // Home Up PgUp Left
    case 0x4D:
    case 0x4F:
    case 0x50:
    case 0x51:  // Right End Down PgDn
    case 0x52:
    case 0x53:  // Ins Del
    case 0x73:
    case 0x74:
    case 0x77:
    case 0x75:  // Ctrl with Left Right Home End
    case 0x84:
    case 0x76:  // Ctrl with PgUp PgDn
      return true;
    default:
      return false;
  }
}

bool Reported(uint8_t scan) {
  return FunctionKey(scan) || AltLetterOrDigit(scan) || CursorKey(scan) ||
         scan == 0x0F      // Shift+Tab
         || scan == 0x72   // Ctrl+PrtSc
         || scan == 0x03;  // Ctrl+2
}

}  // namespace

Bytes PolledBytes(Key key) {
  uint8_t ascii = key.ascii;
  // The grey keys of the enhanced keyboard count as their keypad twins.
  if ((ascii == 0xE0 || ascii == 0xF0) && key.scan != 0) ascii = 0;
  if (ascii != 0) return Bytes(1, static_cast<char>(ascii));
  if (key.scan == 0 || !Reported(key.scan)) return {};
  return Bytes{'\0', static_cast<char>(key.scan)};
}

}  // namespace lum
