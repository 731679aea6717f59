#pragma once
// The emulated screen as the window shows it: every mode drawn with the 4:3
// shape of its monitor (320 x 200 and 640 x 200/350/400 stretched, 640 x 480
// square). Two filters:
//   nearest: a whole multiple of 640 x 480, nearest sampling at pixel
//            centres (rows may differ in height by a pixel);
//   sharp:   the largest 4:3 picture that fits; a whole multiple of the
//            mode's size where one fits nearly as large, otherwise the mode
//            enlarged by the smallest whole factor that reaches the picture's
//            size and brought down to it linearly, so every row and column is
//            as high and wide as the next, with at most one blended pixel
//            between two of them.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/frame.h"
#include "host/frontend/four_three.h"

namespace lum {

enum class PictureFilter { kNearest, kSharp };

// The largest whole scale whose picture fits in the room (at least 1).
int LargestScale(int room_width_px, int room_height_px);

struct PictureRect {
  int x_px = 0, y_px = 0, width_px = 0, height_px = 0;
};

// The picture at the largest whole scale of 640 x 480 that fits, centred.
PictureRect CentredPicture(int window_width_px, int window_height_px);

// Where a frame of this size goes in the window with this filter, centred.
PictureRect PlacePicture(int window_width_px, int window_height_px, int frame_width_px,
                         int frame_height_px, PictureFilter filter);

// What one output pixel along an axis shows: source pixel `first`, blended
// with `second` by weight/256 (0: `first` alone).
struct AxisTap {
  int first = 0, second = 0, weight = 0;
  friend bool operator==(const AxisTap&, const AxisTap&) = default;
};

// The taps of `out_size` output pixels showing `in_size` source pixels.
std::vector<AxisTap> AxisTaps(int out_size, int in_size, PictureFilter filter);

// The text screen's cursor: an underline on two scan lines of its cell.
struct TextCursorShape {
  static constexpr int kFirstLine = 13;
  static constexpr int kLastLine = 14;
  static constexpr int kCellWidth_px = 8;
  static constexpr int kColour = 7;  // the foreground of attribute 7
};

class PictureScaler {
 public:
  // Draws the frame `width_px` x `height_px` into `argb` (0xAARRGGBB, row
  // after row), with the text cursor when `cursor_on`. Only the rows whose
  // source changed since the last Draw into the same picture are drawn
  // again; returns them, [first, end).
  std::pair<int, int> Draw(const Frame& frame, bool cursor_on, int width_px, int height_px,
                           PictureFilter filter, std::vector<uint32_t>& argb);
  // Draws the whole frame at `scale` with the nearest filter (640 * scale
  // wide).
  void Render(const Frame& frame, bool cursor_on, int scale, std::vector<uint32_t>& argb);

 private:
  // Prepares the taps and colours; false when the frame cannot be drawn.
  bool Prepare(const Frame& frame, int width_px, int height_px, PictureFilter filter,
               bool& reshaped);
  void TakeSource(const Frame& frame, bool cursor_on);
  void DrawRows(int first_row, int end_row, std::vector<uint32_t>& argb);
  const uint32_t* SourceLine(int row);

  int out_width_ = 0, out_height_ = 0;
  int width_px_ = 0, height_px_ = 0;
  PictureFilter filter_ = PictureFilter::kNearest;
  std::vector<AxisTap> columns_, rows_;
  std::array<uint32_t, 256> colours_{};
  Palette palette_{};
  std::vector<uint8_t> source_, shown_;  // the frame with its cursor: now, last drawn
  int cursor_top_px_ = 0;                // source row of the cursor's cell
  // The last two source rows scaled across, by source row.
  std::array<std::vector<uint32_t>, 2> lines_;
  std::array<int, 2> line_row_{-1, -1};
  int next_slot_ = 0;  // the one not used last
  std::vector<uint32_t> blended_;
};

}  // namespace lum
