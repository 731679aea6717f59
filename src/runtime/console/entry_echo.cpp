/*
 * Maps editing positions to screen cells, counted from the cell where the entry starts, and
 * redraws the entry after a change. Show must hide the cursor block, redraw and show the block
 * again in that order: the block is XORed, so it comes off cleanly while its cell is unchanged,
 * and CursorCell relies on the text Redraw has just stored.
 */
#include "runtime/console/entry_echo.h"

#include <algorithm>

namespace lum {

EntryEcho::EntryEcho(Display& display)
    : display_(display), start_{display.cursor_row(), display.cursor_column()} {}

TextCell EntryEcho::DrawCell(size_t position) const {
  const int width = display_.TextColumns();
  // On 80 columns, starting at row 5, column 78, position 3 gives 77 + 3 = 80: row 6, column 1.
  const int linear = start_.column - 1 + static_cast<int>(position);
  return {start_.row + linear / width, linear % width + 1};
}

TextCell EntryEcho::CursorCell(size_t position) const {
  const int width = display_.TextColumns();
  const int linear = start_.column - 1 + static_cast<int>(position);
  // At the entry's end a full row keeps the cursor at width + 1. An empty entry starting in column
  // 1 gives 0 and stays there.
  const bool after_last_column = linear > 0 && linear % width == 0 && position >= shown_.size();
  if (after_last_column) return {start_.row + linear / width - 1, width + 1};
  return DrawCell(position);
}

void EntryEcho::Show(const LineEditor& editor) {
  HideCursor();
  Redraw(editor.text());
  ShowCursor(editor.position(), editor.insert_mode());
}

void EntryEcho::Redraw(const Bytes& text) {
  const size_t common =
      std::mismatch(shown_.begin(), shown_.end(), text.begin(), text.end()).first - shown_.begin();
  // Going on to the longer length blanks leftover cells: "abcd" becoming "abd" draws "d", then a
  // space.
  const size_t end = std::max(shown_.size(), text.size());
  for (size_t i = common; i < end; ++i) {
    ScrollIntoWindow(DrawCell(i).row);
    // Computed again because scrolling may have moved start_ up.
    const TextCell cell = DrawCell(i);
    display_.DrawChar(cell.row, cell.column, i < text.size() ? text[i] : ' ');
  }
  shown_ = text;
}

// The entry has grown past the window's last row: the window scrolls and the
// whole entry moves up with it.
void EntryEcho::ScrollIntoWindow(int row) {
  const int last_row = display_.TextRows() - 1;
  for (; row > last_row; --row) {
    display_.ScrollTextWindow();
    --start_.row;
  }
}

void EntryEcho::ShowCursor(size_t position, bool insert_mode) {
  TextCell cell = CursorCell(position);
  // Standing after the last column, the cursor shows where the next
  // character will go, if that row is in the window.
  if (cell.column > display_.TextColumns() && cell.row < display_.TextRows() - 1) {
    cell = {cell.row + 1, 1};
  }
  display_.SetCursor(cell.row, cell.column);
  if (display_.mode().text() || cell.column > display_.TextColumns()) return;
  display_.XorCursorBlock(cell.row, cell.column, insert_mode);
  cursor_drawn_ = true;
  cursor_at_ = cell;
  cursor_lower_half_ = insert_mode;
}

void EntryEcho::HideCursor() {
  if (!cursor_drawn_) return;
  // The same cell and shape as when drawn, or the XOR would leave marks.
  display_.XorCursorBlock(cursor_at_.row, cursor_at_.column, cursor_lower_half_);
  cursor_drawn_ = false;
}

}  // namespace lum
