/*
 * Draws console characters at the display's text cursor, passes them on to the transcript and the
 * listeners, and takes keys from the keyboard. Screen output ends in WriteChar or LineEnd, which
 * move the cursor before they transcribe. Redirected DOS output bypasses both and never reaches
 * the listeners.
 */
#include "runtime/console/console.h"

#include "runtime/console/key_labels.h"
#include "runtime/console/polled_key.h"
#include "runtime/console/text_entry.h"

namespace lum {

Console::Console(Host& host, Display& display, ConsoleOutputs* files)
    : host_(host), display_(display), files_(files) {}

void Console::AddListener(std::function<void(uint8_t cp437)> listener) {
  listeners_.push_back(std::move(listener));
}

void Console::Transcribe(uint8_t c) {
  if (files_) files_->ConsoleWrote(c);
  for (const auto& listener : listeners_) listener(c);
}

void Console::WriteChar(uint8_t c) {
  // Wrapping waits for the next character, so filling the last column does not scroll yet; NextRow
  // keeps the wrap out of the transcript.
  if (display_.cursor_column() > display_.TextColumns()) NextRow();
  const int row = display_.cursor_row();
  const int col = display_.cursor_column();
  display_.DrawChar(row, col, c);
  display_.SetCursor(row, col + 1);
  Transcribe(c);
}

void Console::WriteText(const Bytes& text) {
  for (unsigned char c : text) WriteChar(c);
}

void Console::NextRow() {
  const int row = display_.cursor_row();
  const int window_last_row = display_.TextRows() - 1;
  // With 25 rows, a cursor on row 24 or 25 scrolls and lands on row 24.
  if (row >= window_last_row) {
    display_.ScrollTextWindow();
    display_.SetCursor(window_last_row, 1);
  } else {
    display_.SetCursor(row + 1, 1);
  }
}

void Console::LineEnd() {
  NextRow();
  Transcribe('\n');
}

void Console::PrintLine(const Bytes& text) {
  const int left = display_.TextColumns() - display_.cursor_column() + 1;
  // At column 71 of 80, 10 characters still fit and 11 start a new row.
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
  if (OutputRedirected()) {
    files_->WriteRedirected(c);
    return;
  }
  switch (c) {
    case '\r':
      display_.SetCursor(display_.cursor_row(), 1);
      break;
    case '\n': {
      // A line feed alone keeps the column, which LineEnd resets to 1.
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

Bytes Console::PollKey() {
  // Dropped keys are skipped, so an empty result means the buffer ran out.
  while (auto key = host_.keyboard().TakeKey()) {
    Bytes polled = PolledBytes(*key);
    if (!polled.empty()) return polled;
  }
  return {};
}

void Console::WaitForKey() {
  host_.KeyWaitBegins();
  while (PolledBytes(host_.keyboard().WaitKey()).empty()) {
  }
  host_.KeyWaitEnds();
}

}  // namespace lum
