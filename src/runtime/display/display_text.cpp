// Console text on the screen: character cells, the text window's scroll and
// the entry cursor block.
#include <cstring>

#include "runtime/display/display.h"
#include "runtime/display/font.h"
#include "runtime/display/frame_render.h"

namespace lum {
namespace {
constexpr uint8_t kTextAttribute = 7;
}

void Display::SetCursor(int row, int column) {
  std::lock_guard guard(lock_);  // the window reads it for the blinking cursor
  cursor_row_ = row;
  cursor_column_ = column;
  ++version_;
}

// A position off the screen is ignored without raising the version.
void Display::DrawChar(int row, int column, uint8_t cp437) {
  if (!CellOnScreen(row, column)) return;
  std::lock_guard guard(lock_);
  if (info_.text()) {
    PutTextCell(row, column, cp437, kTextAttribute);
  } else {
    DrawGlyph(row, column, cp437);
    ShadowCell(row, column) = cp437;
  }
  ++version_;
}

void Display::DrawGlyph(int row, int column, uint8_t code) {
  const uint8_t* glyph = Glyph(info_.cell_height_px, code);
  const int x0 = (column - 1) * info_.cell_width_px;
  const int y0 = (row - 1) * info_.cell_height_px;
  for (int gy = 0; gy < info_.cell_height_px; ++gy) {
    const int bits = glyph[gy];
    for (int gx = 0; gx < info_.cell_width_px; ++gx) {
      // The font is eight pixels wide, so in a wider cell the columns from the ninth on get colour
      // 0. A row byte of 0xC0 lights the two leftmost pixels.
      const bool on = gx < 8 && (bits & (0x80 >> gx));
      ops_.write(*memory_, x0 + gx, y0 + gy, on ? foreground_ : 0);
    }
  }
}

void Display::ScrollTextWindow() {
  const int window_rows = info_.text_rows - 1;
  std::lock_guard guard(lock_);
  if (info_.text()) {
    const size_t row_bytes = static_cast<size_t>(info_.text_columns) * 2;
    // The ranges overlap, hence memmove. With 25 text rows the window is 24 high: rows 2 to 24
    // land on 1 to 23, and row 24 is then blanked.
    std::memmove(memory_->colour.data(), memory_->colour.data() + row_bytes,
                 row_bytes * (window_rows - 1));
    BlankTextRows(window_rows, window_rows);
  } else {
    MoveCellRowsUp(1, window_rows);
    FillCellRows(window_rows, window_rows, 0);
    const size_t row_cells = info_.text_columns;
    std::memmove(shadow_.data(), shadow_.data() + row_cells, row_cells * (window_rows - 1));
    std::memset(shadow_.data() + row_cells * (window_rows - 1), 0, row_cells);
  }
  ++version_;
}

// Pixel rows of text rows first+1 .. last move up one cell height.
void Display::MoveCellRowsUp(int first_row, int last_row) {
  const int cell = info_.cell_height_px;
  const int top = (first_row - 1) * cell, bottom = (last_row - 1) * cell;
  // Goes from top to bottom so that each pixel row is read before it is overwritten. For rows 1 to
  // 24 of 14-pixel cells, y runs from 0 to 321 and reads as far as 335.
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < info_.width_px; ++x) {
      ops_.write(*memory_, x, y, ops_.read(*memory_, x, y + cell));
    }
  }
}

// Both rows are included: row 24 alone with 8-pixel cells covers y 184 to 191. The shadow is set
// to 0 whatever the colour, since no character stands there any more.
void Display::FillCellRows(int first_row, int last_row, int colour) {
  const int cell = info_.cell_height_px;
  for (int y = (first_row - 1) * cell; y < last_row * cell; ++y) {
    for (int x = 0; x < info_.width_px; ++x) ops_.write(*memory_, x, y, colour);
  }
  for (int row = first_row; row <= last_row; ++row) {
    for (int col = 1; col <= info_.text_columns; ++col) ShadowCell(row, col) = 0;
  }
}

void Display::XorCursorBlock(int row, int column, bool lower_half) {
  if (info_.text() || !CellOnScreen(row, column)) return;
  std::lock_guard guard(lock_);
  // Exclusive-or with the same colour undoes itself, so a second identical call brings the old
  // pixels back.
  XorCursorBlockIn(*memory_, info_, ops_, row, column, lower_half, foreground_);
  // Drawn again in the same place with nothing between, the block is gone; a
  // block that something was drawn over is forgotten.
  const bool again = xor_block_ && xor_block_->version == version_ && xor_block_->row == row &&
                     xor_block_->column == column && xor_block_->lower_half == lower_half;
  // Raised before the block is recorded, so the record holds the version that includes the block
  // itself. Drawn at version 10 it records 11; an identical call at 11 removes it, while a
  // character drawn between makes the version 12 and the call counts as a new block.
  ++version_;
  if (again) {
    xor_block_.reset();
  } else {
    xor_block_ = XorBlock{row, column, lower_half, foreground_, version_};
  }
}

void Display::ClearTextRow(int row) {
  if (row < 1 || row > info_.text_rows) return;
  std::lock_guard guard(lock_);
  if (info_.text()) {
    BlankTextRows(row, row);
  } else {
    FillCellRows(row, row, 0);
  }
  ++version_;
}

uint8_t Display::CharAt(int row, int column) const {
  if (!CellOnScreen(row, column)) return 0;
  std::lock_guard guard(lock_);
  // The text screen answers from display memory, so characters stored there by WriteMemoryBytes
  // are seen too; a graphics screen answers from the shadow, which such writes leave unchanged.
  if (info_.text())
    return memory_->colour[static_cast<size_t>((row - 1) * info_.text_columns + column - 1) * 2];
  return shadow_[(row - 1) * info_.text_columns + column - 1];
}

}  // namespace lum
