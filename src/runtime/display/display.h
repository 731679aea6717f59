#pragma once
// The display services: one screen, either the text screen (mode 0) or one of
// the graphics modes, with its emulated display memory, palette, text cursor
// and the drawing of console text.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "host/host.h"
#include "runtime/errors/ending.h"
#include "runtime/numeric/real.h"

namespace lum {

struct ScreenModeInfo {
  int mode = 0;
  int bios_mode = 3;
  int width_px = 640;   // text screen: the pixels of its font cells
  int height_px = 400;
  int colours = 16;
  int bits_per_pixel = 0;  // in one plane
  int planes = 0;          // stored planes
  int text_columns = 80;
  int text_rows = 25;
  int cell_height_px = 16;
  int default_foreground = 7;
  bool text() const { return mode == 0; }
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The screen as the user sees it: one palette index per pixel.
struct Frame {
  int mode = 0;
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> pixels;  // width × height
  std::array<Rgb, 256> palette{};
  uint64_t version = 0;  // changes whenever the screen changes
  bool cursor_visible = false;  // the text screen's blinking cursor
  int cursor_row = 1, cursor_column = 1;
};

class Display {
 public:
  // Notes the start-up display and registers its restore with the ending.
  Display(Host& host, ProgramEnding& ending);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // --- modes ---
  void SetScreenMode(int16_t mode);  // error 5 for a refused mode
  const ScreenModeInfo& mode() const { return info_; }
  void ClearScreen(int16_t region);  // -1 (none given), 0, 1, 2; else error 5
  void SetStartPoint(int16_t x, int16_t y);
  // A block operation takes the pending start point (error 5 on the text
  // screen); the last referenced point when none is pending.
  std::pair<int, int> TakeStartPoint();
  void SetLastPoint(int x, int y);

  // --- points ---
  void PlotPoint(Single x, Single y, int16_t colour);
  int16_t ReadPoint(Single x, Single y);
  // Unclipped access for the block operations: (x, y) must be on the screen.
  int PixelAt(int x, int y) const;
  void SetPixel(int x, int y, int colour);

  // --- console text ---
  int TextColumns() const { return info_.text_columns; }
  int TextRows() const { return info_.text_rows; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  void SetCursor(int row, int column);
  // Draws one character in its cell: on the text screen with attribute 7, on
  // a graphics screen in the foreground colour with the rest of the cell 0.
  void DrawChar(int row, int column, uint8_t cp437);
  // Scrolls text rows 1 .. rows-1 up one row; the last row stays as it is.
  void ScrollTextWindow();
  // The entry cursor block, drawn by exclusive-or (lower half in insert mode).
  void XorCursorBlock(int row, int column, bool lower_half);
  // Blanks a whole text row (attribute 7 / colour 0).
  void ClearTextRow(int row);
  uint8_t CharAt(int row, int column) const;  // text screen only

  // --- display memory, as loads and saves address it ---
  // False when the current mode maps nothing at that address.
  bool WriteMemory(uint16_t segment, uint16_t offset, uint8_t value);
  std::optional<uint8_t> ReadMemory(uint16_t segment, uint16_t offset) const;

  // --- presentation (any thread) ---
  void CopyFrame(Frame& frame) const;
  std::mutex& lock() const { return lock_; }

 private:
  Host& host_;
  ScreenModeInfo info_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int last_x_ = 0, last_y_ = 0;
  std::optional<std::pair<int, int>> start_point_;
  std::vector<uint8_t> text_memory_;  // character/attribute pairs at B800:0000
  uint64_t version_ = 1;
  mutable std::mutex lock_;
};

}  // namespace lum
