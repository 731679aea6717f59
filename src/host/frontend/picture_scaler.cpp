/*
 * Stretches a frame of palette indices to a 4:3 picture of 32-bit pixels. Prepare rebuilds the
 * axis taps and colour table when sizes, filter or palette change, TakeSource then copies the
 * indices and stamps the text cursor into them, and DrawRows mixes each output row from one or two
 * source lines that SourceLine has already stretched sideways. The three must run in that order.
 * Draw also compares the new indices with those last shown and redraws just the affected range of
 * rows, so its caller has to pass the same pixel buffer from call to call.
 */
#include "host/frontend/picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>

namespace lum {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// `a` and `b` mixed, `weight`/256 of `b`, channel by channel.
uint32_t Blend(uint32_t a, uint32_t b, int weight) {
  // Red and blue are mixed in one word: the weights add up to 256, so a channel reaches at most
  // 255 * 256 + 128 = 65408 and never carries into its neighbour. The added half rounds: 0 and 255
  // at weight 128 give 128.
  const auto w = static_cast<uint32_t>(weight), keep = 256 - w;
  const uint32_t red_blue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * w + 0x800080u) >> 8;
  const uint32_t green = ((a & 0xFF00u) * keep + (b & 0xFF00u) * w + 0x8000u) >> 8;
  return kBlack | (red_blue & 0xFF00FFu) | (green & 0xFF00u);
}

// A sharp picture smaller than the largest by at most this share is traded
// for a whole multiple of the mode, whose pixels are all exact.
constexpr int kExactTenths = 9;

}  // namespace

int LargestScale(int room_width_px, int room_height_px) {
  const int scale = std::min(room_width_px / kPictureWidth_px, room_height_px / kPictureHeight_px);
  // A window below 640 x 480 still gets scale 1, and the centring offsets then turn negative: 600
  // pixels of width give x = -20.
  return std::max(scale, 1);
}

PictureRect CentredPicture(int window_width_px, int window_height_px) {
  const int scale = LargestScale(window_width_px, window_height_px);
  PictureRect rect;
  rect.width_px = kPictureWidth_px * scale;
  rect.height_px = kPictureHeight_px * scale;
  rect.x_px = (window_width_px - rect.width_px) / 2;
  rect.y_px = (window_height_px - rect.height_px) / 2;
  return rect;
}

PictureRect PlacePicture(int window_width_px, int window_height_px, int frame_width_px,
                         int frame_height_px, PictureFilter filter) {
  if (filter == PictureFilter::kNearest) return CentredPicture(window_width_px, window_height_px);
  if (frame_width_px <= 0 || frame_height_px <= 0) {
    frame_width_px = kPictureWidth_px;
    frame_height_px = kPictureHeight_px;
  }
  // The picture is 4u x 3u; whole multiples of the frame come every `exact` u.
  int unit = std::max(std::min(window_width_px / 4, window_height_px / 3), 1);
  // 4u must be a multiple of the frame's width and 3u of its height. For 320 x 200 that means
  // multiples of 80 and of 200, so exact is 400: a 1600 x 1200 picture, 5 times as wide and 6
  // times as high.
  const int64_t exact = std::lcm(int64_t{frame_width_px} / std::gcd(frame_width_px, 4),
                                 int64_t{frame_height_px} / std::gcd(frame_height_px, 3));
  const int64_t whole = unit / exact * exact;
  // With exact at 400, a unit of 430 drops to 400 (4000 >= 3870) but 450 stays (4000 < 4050) and
  // is blended. A window too small for one whole multiple has whole = 0 and keeps its unit.
  if (whole > 0 && 10 * whole >= kExactTenths * int64_t{unit}) unit = static_cast<int>(whole);
  PictureRect rect;
  rect.width_px = 4 * unit;
  rect.height_px = 3 * unit;
  rect.x_px = (window_width_px - rect.width_px) / 2;
  rect.y_px = (window_height_px - rect.height_px) / 2;
  return rect;
}

std::vector<AxisTap> AxisTaps(int out_size, int in_size, PictureFilter filter) {
  std::vector<AxisTap> taps(static_cast<size_t>(std::max(out_size, 0)));
  if (out_size <= 0 || in_size <= 0) return taps;
  if (filter == PictureFilter::kNearest) {
    for (int o = 0; o < out_size; ++o) {
      const int s = NearestSource(o, out_size, in_size);
      taps[o] = {s, s, 0};
    }
    return taps;
  }
  // Enlarged k times (nearest), then sampled linearly at the output pixels'
  // centres: k is the smallest that is not below the output, so the spacing
  // of the enlarged pixels is at most one output pixel and each edge
  // between two source pixels blends one output pixel at most.
  const int64_t k = std::max<int64_t>((out_size + int64_t{in_size} - 1) / in_size, 1);
  const int64_t enlarged = k * in_size;
  const int64_t den = 2 * int64_t{out_size};
  for (int o = 0; o < out_size; ++o) {
    // Centre of output pixel o in enlarged pixels, less half a pixel.
    const int64_t num = (2 * int64_t{o} + 1) * enlarged - out_size;
    int64_t at = 0, weight = 0;
    if (num > 0) {
      at = num / den;
      // The remainder as 256ths, rounded to nearest, so it can reach a full 256.
      weight = (num % den * 512 + den) / (2 * den);
    }
    // The last enlarged pixel has no right neighbour; without this, second would be in_size, one
    // past the end.
    if (at >= enlarged - 1) at = enlarged - 1, weight = 0;
    AxisTap tap;
    tap.first = static_cast<int>(at / k);
    tap.second = static_cast<int>((at + 1) / k);
    if (weight == 256) tap.first = tap.second, weight = 0;
    if (tap.first == tap.second) weight = 0;
    // An unmixed tap names one pixel twice, so DrawRows can compare neighbouring taps for equality
    // and Draw does not count a source row that adds nothing.
    if (weight == 0) tap.second = tap.first;
    tap.weight = static_cast<int>(weight);
    taps[o] = tap;
  }
  return taps;
}

bool PictureScaler::Prepare(const Frame& frame, int width_px, int height_px, PictureFilter filter,
                            bool& reshaped) {
  if (frame.width_px <= 0 || frame.height_px <= 0 || width_px <= 0 || height_px <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width_px) * frame.height_px) {
    // No valid size equals zero, so the next drawable frame counts as reshaped and rebuilds the
    // tables.
    out_width_ = out_height_ = 0;
    return false;
  }
  reshaped = width_px != out_width_ || height_px != out_height_ || frame.width_px != width_px_ ||
             frame.height_px != height_px_ || filter != filter_;
  if (reshaped) {
    out_width_ = width_px;
    out_height_ = height_px;
    width_px_ = frame.width_px;
    height_px_ = frame.height_px;
    filter_ = filter;
    columns_ = AxisTaps(width_px, frame.width_px, filter);
    rows_ = AxisTaps(height_px, frame.height_px, filter);
    for (auto& line : lines_) line.resize(width_px);
    blended_.resize(width_px);
  }
  if (reshaped || frame.palette != palette_) {
    // Draw compares indices, which stay the same when just the palette changes, so a new palette
    // has to force a full redraw.
    reshaped = true;
    palette_ = frame.palette;
    for (int i = 0; i < 256; ++i) {
      const Rgb c = frame.palette[i];
      colours_[i] = kBlack | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    }
  }
  return true;
}

void PictureScaler::TakeSource(const Frame& frame, bool cursor_on) {
  source_.assign(frame.pixels.begin(),
                 frame.pixels.begin() + static_cast<std::ptrdiff_t>(width_px_) * height_px_);
  // The cached lines were made from the previous source or colours; -1 matches no row.
  line_row_ = {-1, -1};
  cursor_top_px_ = (frame.cursor_row - 1) * (frame.height_px / 25);
  if (!cursor_on || frame.mode != 0 || !frame.cursor_visible) return;
  const int left_px = (frame.cursor_column - 1) * TextCursorShape::kCellWidth_px;
  for (int line = TextCursorShape::kFirstLine; line <= TextCursorShape::kLastLine; ++line) {
    const int y = cursor_top_px_ + line;
    if (y < 0 || y >= height_px_) continue;
    for (int x = std::max(left_px, 0);
         x < std::min(left_px + TextCursorShape::kCellWidth_px, width_px_); ++x) {
      // The cursor goes into the copy, not the frame, so a blink looks to Draw like any other
      // changed source row.
      source_[static_cast<size_t>(y) * width_px_ + x] = TextCursorShape::kColour;
    }
  }
}

const uint32_t* PictureScaler::SourceLine(int row) {
  for (int i = 0; i < 2; ++i) {
    if (line_row_[i] != row) continue;
    // DrawRows holds two lines at once, so the second request must not overwrite the first. Going
    // from rows 4 and 5 to rows 5 and 6, row 5 is reused and 6 replaces 4.
    next_slot_ = 1 - i;  // the line just asked for stays
    return lines_[i].data();
  }
  const int slot = next_slot_;
  next_slot_ = 1 - slot;
  line_row_[slot] = row;
  uint32_t* out = lines_[slot].data();
  const uint8_t* in = &source_[static_cast<size_t>(row) * width_px_];
  for (int x = 0; x < out_width_; ++x) {
    const AxisTap& t = columns_[x];
    out[x] = t.weight == 0 ? colours_[in[t.first]]
                           : Blend(colours_[in[t.first]], colours_[in[t.second]], t.weight);
  }
  return out;
}

void PictureScaler::DrawRows(int first_row, int end_row, std::vector<uint32_t>& argb) {
  const size_t row_bytes = sizeof(uint32_t) * out_width_;
  for (int y = first_row; y < end_row; ++y) {
    uint32_t* out = &argb[static_cast<size_t>(y) * out_width_];
    const AxisTap& t = rows_[y];
    // Equal taps give equal rows, so the row above is copied. The first row of the range is always
    // built, as this call has not drawn the one above it.
    if (y > first_row && t == rows_[y - 1]) {
      std::memcpy(out, out - out_width_, row_bytes);
    } else if (t.weight == 0) {
      std::memcpy(out, SourceLine(t.first), row_bytes);
    } else {
      const uint32_t* a = SourceLine(t.first);
      const uint32_t* b = SourceLine(t.second);
      for (int x = 0; x < out_width_; ++x) out[x] = Blend(a[x], b[x], t.weight);
    }
  }
}

// Returns the redrawn rows as first and one past the last; {0, 0} means that argb was left alone.
std::pair<int, int> PictureScaler::Draw(const Frame& frame, bool cursor_on, int width_px,
                                        int height_px, PictureFilter filter,
                                        std::vector<uint32_t>& argb) {
  const size_t size = static_cast<size_t>(std::max(width_px, 0)) * std::max(height_px, 0);
  bool reshaped = false;
  if (!Prepare(frame, width_px, height_px, filter, reshaped)) {
    argb.assign(size, kBlack);
    shown_.clear();
    return {0, std::max(height_px, 0)};
  }
  if (argb.size() != size) {
    argb.assign(size, kBlack);
    reshaped = true;
  }
  TakeSource(frame, cursor_on);
  int first = 0, end = height_px;
  if (!reshaped && shown_.size() == source_.size()) {
    // Only the output rows that show a changed source row.
    int low = height_px_, high = -1;
    for (int r = 0; r < height_px_; ++r) {
      const size_t at = static_cast<size_t>(r) * width_px_;
      if (std::memcmp(&source_[at], &shown_[at], width_px_) == 0) continue;
      low = std::min(low, r);
      high = r;
    }
    // Starts as an empty range, which stays empty if no source row differs. Unchanged rows between
    // low and high are redrawn too.
    first = height_px, end = 0;
    for (int y = 0; y < height_px && high >= 0; ++y) {
      const AxisTap& t = rows_[y];
      if ((t.first >= low && t.first <= high) || (t.second >= low && t.second <= high)) {
        first = std::min(first, y);
        end = y + 1;
      }
    }
    // A reduced picture may also skip the changed rows; shown_ then keeps the older indices.
    if (first >= end) return {0, 0};
  }
  DrawRows(first, end, argb);
  // The old buffer becomes the next source_, which TakeSource overwrites whole.
  std::swap(shown_, source_);
  return {first, end};
}

// Draws everything at a whole multiple of 640 x 480 with nearest sampling; a frame that Prepare
// refuses leaves the picture black.
void PictureScaler::Render(const Frame& frame, bool cursor_on, int scale,
                           std::vector<uint32_t>& argb) {
  const int width = kPictureWidth_px * scale, height = kPictureHeight_px * scale;
  argb.assign(static_cast<size_t>(width) * height, kBlack);
  bool reshaped = false;
  if (!Prepare(frame, width, height, PictureFilter::kNearest, reshaped)) return;
  TakeSource(frame, cursor_on);
  DrawRows(0, height, argb);
  shown_ = source_;
}

}  // namespace lum
