#pragma once
// The emulated screen as the window shows it: every mode drawn with the 4:3
// shape of its monitor (320 x 200 and 640 x 200/350/400 stretched, 640 x 480
// square), a whole multiple of 640 x 480, nearest sampling at pixel centres.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/frame.h"

namespace lum {

inline constexpr int kPictureWidth_px = 640;
inline constexpr int kPictureHeight_px = 480;

// The largest whole scale whose picture fits in the room (at least 1).
int LargestScale(int room_width_px, int room_height_px);

struct PictureRect {
  int x_px = 0, y_px = 0, width_px = 0, height_px = 0;
};

// The picture at the largest scale that fits, centred in the window.
PictureRect CentredPicture(int window_width_px, int window_height_px);

// The source pixel that output pixel `out` of `out_size` shows, when
// `in_size` source pixels are stretched over them.
int NearestSource(int out, int out_size, int in_size);

// The text screen's cursor: an underline on two scan lines of its cell.
struct TextCursorShape {
  static constexpr int kFirstLine = 13;
  static constexpr int kLastLine = 14;
  static constexpr int kCellWidth_px = 8;
  static constexpr int kColour = 7;  // the foreground of attribute 7
};

class PictureScaler {
 public:
  // Draws the frame at `scale` into `argb` (0xAARRGGBB, row after row,
  // 640 * scale wide), with the text cursor when `cursor_on`.
  void Render(const Frame& frame, bool cursor_on, int scale, std::vector<uint32_t>& argb);
  // Draws output rows [first_row, end_row) again, of the frame last
  // rendered (its pixels may have changed, not its size or palette).
  void RenderRows(const Frame& frame, bool cursor_on, int first_row, int end_row,
                  std::vector<uint32_t>& argb);
  // The output rows the text cursor (or a graphics screen's cursor block)
  // of the last render covers: all a blink has to draw again.
  std::pair<int, int> CursorRows() const;

 private:
  void PrepareMaps(const Frame& frame, int scale);
  void DrawCursor(const Frame& frame, int first_row, int end_row,
                  std::vector<uint32_t>& argb) const;

  int width_px_ = 0, height_px_ = 0, scale_ = 0;
  std::vector<int> column_of_;  // output column -> source column
  std::vector<int> row_of_;     // output row -> source row
  std::array<uint32_t, 256> colours_{};
  int cursor_top_px_ = 0;                          // source row of the cursor's cell
  int cursor_first_px_ = 0, cursor_last_px_ = -1;  // source rows a blink changes
};

}  // namespace lum
