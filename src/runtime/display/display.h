#pragma once
// The display services: one screen, either the text screen (mode 0) or one of
// the graphics modes, with its emulated display memory, palette, text cursor
// and the drawing of console text.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host/frame.h"
#include "runtime/display/adapter_profile.h"
#include "runtime/display/palettes.h"
#include "runtime/display/pixel_ops.h"
#include "runtime/display/screen_modes.h"
#include "runtime/display/video_memory.h"
#include "runtime/errors/ending.h"
#include "runtime/numeric/real.h"

namespace lum {

class Display : public FrameSource {
 public:
  // Notes the start-up display and registers its restore with the ending.
  Display(const AdapterProfile& profile, ProgramEnding& ending);
  ~Display() override;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // --- modes ---
  // Error 5 for a refused mode; the previous mode and its state stay.
  void SetScreenMode(int16_t mode);
  const ScreenModeInfo& mode() const { return info_; }
  const AdapterProfile& profile() const { return profile_; }
  int foreground() const { return foreground_; }
  void ClearScreen(int16_t region);  // -1 (none given), 0, 1, 2; else error 5
  void SetStartPoint(int16_t x, int16_t y);
  // A block operation takes the pending start point (error 5 on the text
  // screen); the last referenced point when none is pending.
  std::pair<int, int> TakeStartPoint();
  void SetLastPoint(int x, int y);
  std::pair<int, int> last_point() const { return {last_x_, last_y_}; }
  // The start-up display back, as the ending's clean-up does.
  void RestoreStartUpDisplay();

  // --- points ---
  void PlotPoint(Single x, Single y, int16_t colour);
  int16_t ReadPoint(Single x, Single y);
  // Unclipped access for the block operations: (x, y) must be on a graphics
  // screen. PixelAt is for the program's thread; SetPixel only inside Draw.
  int PixelAt(int x, int y) const { return ops_.read(*memory_, x, y); }
  void SetPixel(int x, int y, int colour) { ops_.write(*memory_, x, y, colour); }
  // Whole rows for the block operations, where rows() says, on a graphics
  // screen. PlaneBytes is for the program's thread; DrawPlaneBytes only
  // inside Draw.
  const RowLayout& rows() const { return rows_; }
  const uint8_t* PlaneBytes(int plane) const { return rows_.Plane(*memory_, plane); }
  uint8_t* DrawPlaneBytes(int plane) { return rows_.Plane(*memory_, plane); }
  // Runs `body` holding the lock, as one change of the screen: no frame
  // shows it half done.
  void Draw(const std::function<void()>& body);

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
  // The character in a cell: on a graphics screen the one last drawn there
  // (moved by scrolls, blanked by clears), 0 where none was drawn.
  uint8_t CharAt(int row, int column) const;

  // --- display memory, as loads and saves address it ---
  // By 8086 byte address (segment x 16 + offset), `count` bytes from
  // `address` on as one change of the screen; the bytes the current mode
  // maps nothing at are lost on a write and left alone in `bytes` on a read.
  // Both give the number of bytes mapped.
  uint32_t WriteMemoryBytes(uint32_t address, const uint8_t* bytes, uint32_t count);
  uint32_t ReadMemoryBytes(uint32_t address, uint8_t* bytes, uint32_t count) const;
  // One byte by segment and offset; false and nothing when the current mode
  // maps nothing there.
  bool WriteMemory(uint16_t segment, uint16_t offset, uint8_t value);
  std::optional<uint8_t> ReadMemory(uint16_t segment, uint16_t offset) const;

  // --- presentation (any thread) ---
  void CopyFrame(Frame& frame) const override;
  uint64_t FrameVersion() const override {
    std::lock_guard guard(lock_);
    return version_;
  }

 private:
  void ApplyMode(const ScreenModeInfo& info);
  bool InClip(int x, int y) const {
    return x >= 0 && y >= 0 && x < info_.width_px && y < info_.height_px;
  }
  void ResetLastPoint() { last_x_ = info_.width_px / 2, last_y_ = info_.height_px / 2; }
  // Text screen: character/attribute pairs.
  void PutTextCell(int row, int column, uint8_t code, uint8_t attribute);
  void BlankTextRows(int first, int last);
  // Graphics screen: pixels of text cells; the lock is held.
  void DrawGlyph(int row, int column, uint8_t code);
  void FillCellRows(int first_row, int last_row, int colour);
  void MoveCellRowsUp(int first_row, int last_row);
  uint8_t& ShadowCell(int row, int column) {
    return shadow_[(row - 1) * info_.text_columns + column - 1];
  }
  bool CellOnScreen(int row, int column) const {
    return row >= 1 && row <= info_.text_rows && column >= 1 && column <= info_.text_columns;
  }

  AdapterProfile profile_;
  ScreenModeInfo info_;
  ScreenModeInfo startup_;
  PixelOps ops_;
  RowLayout rows_;
  std::unique_ptr<VideoMemory> memory_;
  Palette palette_{};
  int foreground_ = 7;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  struct XorBlock {
    int row, column;
    bool lower_half;
    int colour;
    uint64_t version;  // the screen's version right after it was drawn
  };
  std::optional<XorBlock> xor_block_;  // the entry cursor block standing
  int last_x_ = 0, last_y_ = 0;
  std::optional<std::pair<int, int>> start_point_;
  std::vector<uint8_t> shadow_;  // graphics screens: the characters drawn
  uint64_t version_ = 1;
  mutable std::mutex lock_;
};

}  // namespace lum
