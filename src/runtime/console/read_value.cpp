// Reading a value: the prompt, the line entry and its echo, the redo rows.
#include "host/key.h"
#include "runtime/console/console.h"
#include "runtime/console/entry_echo.h"
#include "runtime/console/key_labels.h"
#include "runtime/console/line_editor.h"
#include "runtime/console/text_entry.h"
#include "runtime/errors/messages.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {
constexpr uint8_t kBel = 7;
}

Single Console::ReadNumber(const Bytes& prompt) {
  for (;;) {
    const NumberReading reading = ReadNumberEntry(ReadEntry(prompt));
    if (reading.kind == EntryReading::kAccepted) return reading.value;
    WriteRedoRows(reading);
  }
}

Bytes Console::ReadText(const Bytes& prompt) {
  for (;;) {
    TextReading reading = ReadTextEntry(ReadEntry(prompt));
    if (reading.kind == EntryReading::kAccepted) return std::move(reading.value);
    WriteRedoRows(reading);
  }
}

// The row below the entry stays empty; an error's text comes before the
// request to start again.
void Console::WriteRedoRows(const EntryReading& reading) {
  LineEnd();
  if (reading.kind == EntryReading::kFailed) {
    WriteText(ErrorText(reading.error));
    LineEnd();
  }
  WriteText(text::RedoEntry());
  LineEnd();
}

Bytes Console::ReadEntry(const Bytes& prompt) {
  WriteText(prompt);
  LineEditor editor;
  EntryEcho echo(display_);
  echo.Show(editor);
  host_.KeyWaitBegins(prompt);
  // However the entry ends, the wait has.
  struct WaitEnds {
    Host& host;
    ~WaitEnds() { host.KeyWaitEnds(); }
  } wait_ends{host_};
  for (;;) {
    switch (editor.Apply(NextKey())) {
      case EditOutcome::kGoOn:
        break;
      case EditOutcome::kBeep:
        DosWrite(kBel);
        break;
      case EditOutcome::kKeyLabels:
        ToggleKeyLabels();
        break;
      case EditOutcome::kFinished: {
        echo.HideCursor();
        TranscribeEntry(editor.text());
        const TextCell cell = echo.CursorCell(editor.position());
        display_.SetCursor(cell.row, cell.column);
        LineEnd();
        return editor.text();
      }
      case EditOutcome::kInterrupt: {
        echo.HideCursor();
        host_.keyboard().Flush();
        TranscribeEntry(editor.text());
        const TextCell cell = echo.CursorCell(editor.text().size());
        display_.SetCursor(cell.row, cell.column);
        WriteText(text::Interruption());
        throw ProgramInterrupted{};
      }
    }
    echo.Show(editor);
  }
}

// A key already in the buffer is taken at once; otherwise the wait blocks.
Key Console::NextKey() {
  if (auto key = host_.keyboard().TakeKey()) return *key;
  return host_.keyboard().WaitKey();
}

void Console::TranscribeEntry(const Bytes& entry) {
  for (unsigned char c : entry) Transcribe(c);
}

void Console::ToggleKeyLabels() {
  key_labels_shown_ = !key_labels_shown_;
  if (key_labels_shown_) {
    DrawKeyLabels(display_);
  } else {
    EraseKeyLabels(display_);
  }
}

}  // namespace lum
