#include "runtime/console/console.h"

namespace lum {

Console::Console(Host& host, Display& display) : host_(host), display_(display) {}

void Console::WriteChar(uint8_t c) {
  int row = display_.cursor_row();
  int col = display_.cursor_column();
  if (col > display_.TextColumns()) {
    LineEnd();
    row = display_.cursor_row();
    col = 1;
  }
  display_.DrawChar(row, col, c);
  display_.SetCursor(row, col + 1);
  host_.ConsoleWrote(c);
}

void Console::WriteText(const Bytes& text) {
  for (unsigned char c : text) WriteChar(c);
}

void Console::LineEnd() {
  const int row = display_.cursor_row();
  if (row >= display_.TextRows() - 1) {
    display_.ScrollTextWindow();
    display_.SetCursor(display_.TextRows() - 1, 1);
  } else {
    display_.SetCursor(row + 1, 1);
  }
  host_.ConsoleWrote('\n');
}

void Console::PrintLine(const Bytes& text) {
  const int left = display_.TextColumns() - display_.cursor_column() + 1;
  if (static_cast<int>(text.size()) > left && display_.cursor_column() != 1) LineEnd();
  WriteText(text);
  LineEnd();
}

void Console::PrintQuotedLine(const Bytes& text) {
  WriteChar('"');
  WriteText(text);
  WriteChar('"');
  LineEnd();
}

void Console::DosWrite(uint8_t c) {
  if (host_.StdoutRedirected()) {
    host_.WriteRedirected(c);
    return;
  }
  switch (c) {
    case '\r':
      display_.SetCursor(display_.cursor_row(), 1);
      break;
    case '\n': {
      const int col = display_.cursor_column();
      LineEnd();
      display_.SetCursor(display_.cursor_row(), col);
      break;
    }
    case 7:
      host_.Beep();
      break;
    default:
      WriteChar(c);
  }
}

void Console::DosWrite(const Bytes& text) {
  for (unsigned char c : text) DosWrite(c);
}

Single Console::ReadNumber(const Bytes&) { return 0; }
Bytes Console::ReadText(const Bytes&) { return {}; }

Bytes Console::PollKey() {
  while (auto key = host_.keyboard().TakeKey()) {
    if (key->ascii != 0) return Bytes(1, static_cast<char>(key->ascii));
    if (key->scan != 0) return Bytes{'\0', static_cast<char>(key->scan)};
  }
  return {};
}

void Console::WaitForKey() {
  host_.KeyWaitBegins();
  host_.keyboard().WaitKey();
}

}  // namespace lum
