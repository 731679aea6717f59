#pragma once
// The console services: writing lines, reading numbers and texts through the
// line entry, and polling the keyboard. Written against the current screen's
// text geometry: the same code serves the text screen and every graphics
// screen (40 or 80 columns, 25 or 30 rows).
//
// The transcript (the run's ConsoleOutputs, and every listener) gets every
// character written and '\n' for every line end; a wrap past the last column
// is no line end. A line entry goes to it once, as it stands when Enter or
// the break key ends it.
#include <cstdint>
#include <functional>
#include <vector>

#include "base/cp437.h"
#include "host/host.h"
#include "output/console_outputs.h"
#include "runtime/console/number_entry.h"
#include "runtime/display/display.h"
#include "runtime/numeric/real.h"

namespace lum {

class Console {
 public:
  // `files`: the run's transcript and redirected standard output (nothing:
  // neither).
  Console(Host& host, Display& display, ConsoleOutputs* files = nullptr);

  // Hears every character the transcript gets, after it (the page's mirror).
  void AddListener(std::function<void(uint8_t cp437)> listener);
  // The machine's standard output goes to a file (the program's `>`): DOS
  // output goes there instead of the screen.
  bool OutputRedirected() const { return files_ && files_->StdoutRedirected(); }
  // The console's files whole and in place, after the last character.
  void FinishFiles() {
    if (files_) files_->Finish();
  }

  // Text, then a line end; first a line end when the text does not fit in
  // the rest of the row and the cursor is not in column 1.
  void PrintLine(const Bytes& text);
  // A double quote, the text, a double quote, a line end (no fit check).
  void PrintQuotedLine(const Bytes& text);
  // One character at the cursor. After the last column the column stands at
  // width + 1; the next character first goes to column 1 of the next row.
  void WriteChar(uint8_t cp437);
  void WriteText(const Bytes& text);
  // Column 1 of the next row; on the window's last row the window scrolls.
  void LineEnd();

  // DOS character output: CR, LF and BEL act, the rest are drawn. Goes to
  // the redirected standard output when the machine has one.
  void DosWrite(uint8_t cp437);
  void DosWrite(const Bytes& text);

  // The prompt, one line entry, the redo rows until an entry reads. Ctrl+C
  // or Ctrl+Break throws ProgramInterrupted after "*Interruzione*".
  Single ReadNumber(const Bytes& prompt);
  Bytes ReadText(const Bytes& prompt);

  // Never waits: "", one byte, or 0 and a scan code.
  Bytes PollKey();
  // Waits (without spinning) until a poll would give a key, and discards it.
  void WaitForKey();

  bool key_labels_shown() const { return key_labels_shown_; }

 private:
  void NextRow();
  // The prompt and one line entry, up to its line end.
  Bytes ReadEntry(const Bytes& prompt);
  Key NextKey();
  void WriteRedoRows(const EntryReading& reading);
  void TranscribeEntry(const Bytes& entry);
  void Transcribe(uint8_t cp437);
  void ToggleKeyLabels();

  Host& host_;
  Display& display_;
  ConsoleOutputs* files_;
  std::vector<std::function<void(uint8_t)>> listeners_;
  bool key_labels_shown_ = false;
};

}  // namespace lum
