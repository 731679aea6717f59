#pragma once
// The console services: writing lines, reading numbers and texts through the
// line entry, and polling the keyboard.
#include <cstdint>

#include "host/cp437.h"
#include "host/host.h"
#include "runtime/display/display.h"
#include "runtime/numeric/real.h"

namespace lum {

class Console {
 public:
  Console(Host& host, Display& display);

  // Text, then a line end (with the fit check first).
  void PrintLine(const Bytes& text);
  // A double quote, the text, a double quote, a line end (no fit check).
  void PrintQuotedLine(const Bytes& text);
  // One character at the cursor, wrapping past the last column.
  void WriteChar(uint8_t cp437);
  void WriteText(const Bytes& text);
  // Column 1 of the next row, scrolling the text window on its last row.
  void LineEnd();

  // DOS character output: CR, LF and BEL act, the rest are drawn. Goes to
  // the redirected standard output when the machine has one.
  void DosWrite(uint8_t cp437);
  void DosWrite(const Bytes& text);

  Single ReadNumber(const Bytes& prompt);
  Bytes ReadText(const Bytes& prompt);

  // Never waits: "", one byte, or 0 and a scan code.
  Bytes PollKey();
  // Polls until a key is there and discards it (waiting, not spinning).
  void WaitForKey();

 private:
  Host& host_;
  Display& display_;
};

}  // namespace lum
