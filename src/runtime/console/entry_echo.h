#pragma once
// The line entry as it shows on the screen: typed from the cell where the
// prompt left the cursor, wrapping at the last column, scrolling the text
// window when it grows past the window's last row. Redraws only what changed
// and keeps the cursor block on the editing position.
#include <cstddef>

#include "base/cp437.h"
#include "runtime/console/line_editor.h"
#include "runtime/display/display.h"

namespace lum {

struct TextCell {
  int row = 1;
  int column = 1;  // may stand at width + 1 after the last column
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

class EntryEcho {
 public:
  // Starts at the display's cursor.
  explicit EntryEcho(Display& display);

  // Brings the screen up to the editor's text and position.
  void Show(const LineEditor& editor);
  // Removes the cursor block (before the entry is left).
  void HideCursor();

  // Where the cursor stands for an editing position: the cell of its
  // character, or just after the entry's last character.
  TextCell CursorCell(size_t position) const;
  // The cell a character at `position` is drawn in (column 1..width).
  TextCell DrawCell(size_t position) const;

 private:
  void Redraw(const Bytes& text);
  void ScrollIntoWindow(int row);
  void ShowCursor(size_t position, bool insert_mode);

  Display& display_;
  TextCell start_;
  Bytes shown_;
  bool cursor_drawn_ = false;
  TextCell cursor_at_;
  bool cursor_lower_half_ = false;
};

}  // namespace lum
