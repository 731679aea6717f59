/*
 * Draws a gathered melody as one PNG in memory: a title with counts, a thumbnail of the screen
 * with the walk's path, and rows of time with one lane per semitone. PianoRollLayout is computed
 * first, from the audible notes and the end tick, and the axes and the bars both take their
 * positions from it, which keeps them aligned. Notes above hearing go into a band over each row's
 * lanes and do not widen the range of lanes.
 */
#include "app/record/piano_roll.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "host/machine_time.h"
#include "host/record/picture_scale.h"

namespace lum {
namespace {

// Kept in ascending order: the layout takes the first length that needs few enough rows, and the
// last one is the fallback.
constexpr double kRowLengths_s[] = {10, 20, 30, 60, 120, 300, 600, 1200, 1800, 3600};
constexpr int kMostRows = 12;  // before the rows get longer
constexpr int kThumbLeft_px = 20, kThumbWidth_px = 320, kThumbHeight_px = 240;

const char* const kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The notes that set the range of lanes and are counted as notes in the title. A frequency of 0
// has to be left out, since its logarithm is not finite.
bool Audible(const MelodyNote& n) {
  return !n.rest && !Melody::Inaudible(n) && n.end_tick > n.start_tick && n.frequency_hz > 0;
}

struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

void Colour(cairo_t* cr, Rgb c, double scale = 1.0) {
  cairo_set_source_rgb(cr, c.r * scale / 255.0, c.g * scale / 255.0, c.b * scale / 255.0);
}

void Grey(cairo_t* cr, double level) {
  cairo_set_source_rgb(cr, level, level, level);
}

void Text(cairo_t* cr, double x, double y, double size, const std::string& text,
          bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Font and size are set before measuring, because the extents depend on both; the text then starts
// its own advance width left of `right`.
void RightText(cairo_t* cr, double right, double y, double size, const std::string& text) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  cairo_move_to(cr, right - e.x_advance, y);
  cairo_show_text(cr, text.c_str());
}

// Rounded to whole seconds before it is split, so 59.6 gives "1:00" and never "0:60"; 3725 gives
// "1:02:05".
std::string Clock(double seconds) {
  const long s = std::lround(seconds);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  }
  return text;
}

void DrawNoteAxis(cairo_t* cr, const PianoRollLayout& l, int row) {
  using L = PianoRollLayout;
  for (int note = l.lowest_note; note <= l.highest_note; ++note) {
    const int top = l.LaneTop(row, note);
    // The second step keeps the result from 0 to 11 for notes below 0 too: -1 gives -1 + 12 = 11,
    // a B.
    const int pc = ((note % 12) + 12) % 12;
    const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
    Grey(cr, black ? 0.93 : 0.985);
    cairo_rectangle(cr, L::kRollLeft_px, top, L::kRollRight_px - L::kRollLeft_px, l.lane_px);
    cairo_fill(cr);
    // Note 60 gives 60 / 12 - 1 = 4, so it is named C4.
    const std::string name = kNoteNames[pc] + std::to_string(note / 12 - 1);
    const double baseline = top + l.lane_px / 2.0 + 4;
    if (pc == 0) {
      Grey(cr, 0.55);  // the octave's line under each C
      cairo_rectangle(cr, L::kRollLeft_px - 34, top + l.lane_px - 1,
                      L::kRollRight_px - L::kRollLeft_px + 34, 1);
      cairo_fill(cr);
      Grey(cr, 0.1);
      RightText(cr, L::kRollLeft_px - 6, baseline, 11, name);
    } else if (!black && l.lane_px >= 8) {
      // In lanes under 8 pixels these names are left out and only the Cs are labelled.
      Grey(cr, 0.45);
      RightText(cr, L::kRollLeft_px - 6, baseline - 1, 8, name);
    }
  }
}

void DrawTimeAxis(cairo_t* cr, const PianoRollLayout& l, int row) {
  using L = PianoRollLayout;
  const double step = l.row_seconds / 10;
  const int bottom = l.LaneTop(row, l.lowest_note) + l.lane_px;
  for (int i = 0; i <= 10; ++i) {
    const double t = row * l.row_seconds + i * step;
    // The offset is added to the row's left edge instead of asking XOf for `t`: the last mark lies
    // on the row's end, which XOf counts as the start of the next row and would place at the left.
    const double x = std::round(l.XOf(row * l.row_seconds) +
                                i * step * (L::kRollRight_px - L::kRollLeft_px) / l.row_seconds);
    Grey(cr, 0.86);
    cairo_rectangle(cr, x, l.BandTop(row), 1, bottom - l.BandTop(row));
    cairo_fill(cr);
    Grey(cr, 0.3);
    Text(cr, x - 10, bottom + 14, 10, Clock(t));
  }
  // Painted after the time lines, so it covers them within the band.
  Grey(cr, 0.97);
  cairo_rectangle(cr, L::kRollLeft_px, l.BandTop(row), L::kRollRight_px - L::kRollLeft_px,
                  L::kBandHeight_px - 2);
  cairo_fill(cr);
  Grey(cr, 0.45);
  RightText(cr, L::kRollLeft_px - 6, l.BandTop(row) + 10, 9, "> 20 kHz");
}

// One bar of [from, to) seconds in `row`, whole pixels so neighbours part.
void Bar(cairo_t* cr, const PianoRollLayout& l, int row, double from, double to, int top,
         int height, Rgb colour, bool hatched) {
  const auto [x0, x1] = BarPixels(l, row, from, to);
  Colour(cr, colour);
  cairo_rectangle(cr, x0, top, x1 - x0, height);
  cairo_fill(cr);
  if (x1 - x0 >= 3) {
    Colour(cr, colour, 0.55);  // an outline, so a white tile's note shows
    // Inset by half a pixel, so that a stroke 1 wide fills whole pixels instead of spreading over
    // two.
    cairo_rectangle(cr, x0 + 0.5, top + 0.5, x1 - x0 - 1, height - 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  if (hatched) {
    // The clip has to be undone by the restore below, or everything drawn later would be cut to
    // this bar.
    cairo_save(cr);
    cairo_rectangle(cr, x0, top, x1 - x0, height);
    cairo_clip(cr);
    Grey(cr, 0.2);
    // Each line climbs `height` pixels while moving as far to the right, so the first starts that
    // far left of the bar to reach its upper left corner.
    for (double x = x0 - height; x < x1; x += 4) {
      cairo_move_to(cr, x, top + height);
      cairo_line_to(cr, x + height, top);
    }
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void DrawNote(cairo_t* cr, const PianoRollLayout& l, const MelodyNote& n) {
  if (n.rest || n.end_tick <= n.start_tick) return;
  const double from = SecondsOfTick(n.start_tick), to = SecondsOfTick(n.end_tick);
  const bool inaudible = Melody::Inaudible(n);
  const int note = static_cast<int>(std::lround(MidiNoteOf(n.frequency_hz)));
  // A note is cut at the row ends: with rows of 10 s, a note from 8 to 23 s gives 8 to 10, 10 to
  // 20 and 20 to 23.
  for (int row = l.RowOf(from); row <= l.RowOf(to) && row < l.rows; ++row) {
    const double a = std::max(from, row * l.row_seconds);
    const double b = std::min(to, (row + 1) * l.row_seconds);
    // A note ending exactly on a row's end reaches the next row with no length left, and would
    // otherwise leave a bar one pixel wide there.
    if (b <= a) continue;
    if (inaudible) {
      Bar(cr, l, row, a, b, l.BandTop(row) + 2, PianoRollLayout::kBandHeight_px - 6, n.colour,
          true);
    } else {
      Bar(cr, l, row, a, b, l.LaneTop(row, note), l.lane_px, n.colour, false);
    }
  }
}

void DrawThumbnail(cairo_t* cr, const Melody& m) {
  const int top = PianoRollLayout::kTop_px;
  if (!m.picture) return;
  std::vector<uint8_t> rgb;
  PictureScale(kThumbWidth_px, kThumbHeight_px).Draw(*m.picture, rgb);
  std::unique_ptr<cairo_surface_t, CairoDeleter> image(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumbWidth_px, kThumbHeight_px));
  // Cairo asks for a flush before its pixels are written directly, and for mark_dirty afterwards
  // so that it takes up the change.
  cairo_surface_flush(image.get());
  uint8_t* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  for (int y = 0; y < kThumbHeight_px; ++y) {
    // Rows are found by Cairo's stride, which may be larger than the width times 4.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < kThumbWidth_px; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kThumbWidth_px + x) * 3];
      // The RGB24 format is a 32-bit word with red in bits 16 to 23, so shifts give the right
      // layout in either byte order.
      row[x] = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  cairo_surface_mark_dirty(image.get());
  cairo_set_source_surface(cr, image.get(), kThumbLeft_px, top);
  cairo_paint(cr);
  // The walk's order: a line through the tiles' centres, from yellow to red.
  const double sx = static_cast<double>(kThumbWidth_px) / std::max(1, m.picture->width_px);
  const double sy = static_cast<double>(kThumbHeight_px) / std::max(1, m.picture->height_px);
  const size_t count = m.tiles.size();
  cairo_set_line_width(cr, count > 200 ? 0.8 : 1.2);
  for (size_t i = 1; i < count; ++i) {
    const auto centre = [&](const TileArea& t) {
      // The right and bottom edges are inclusive, hence the + 1: a tile from 0 to 9 has its centre
      // at 5, which at a scale of 0.5 is 2.5 pixels into the thumbnail.
      return std::pair{kThumbLeft_px + (t.left_px + t.right_px + 1) / 2.0 * sx,
                       top + (t.top_px + t.bottom_px + 1) / 2.0 * sy};
    };
    const auto [x0, y0] = centre(m.tiles[i - 1]);
    const auto [x1, y1] = centre(m.tiles[i]);
    // Each step is stroked alone because its colour differs: with 4 tiles f is 0.25, 0.5 and 0.75,
    // and green falls from 0.675 through 0.45 to 0.225.
    const double f = static_cast<double>(i) / static_cast<double>(count);
    cairo_set_source_rgba(cr, 1.0, 0.9 * (1 - f), 0.1, count > 200 ? 0.35 : 0.75);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
  }
  if (count > 0) {
    const TileArea& t = m.tiles.front();
    cairo_set_source_rgb(cr, 1, 1, 0.2);
    cairo_arc(cr, kThumbLeft_px + (t.left_px + t.right_px + 1) / 2.0 * sx,
              top + (t.top_px + t.bottom_px + 1) / 2.0 * sy, 4, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  Grey(cr, 0.2);
  Text(cr, kThumbLeft_px, top + kThumbHeight_px + 18, 12,
       "the walk: " + std::to_string(count) + " tiles, from the dot, yellow to red");
}

void DrawTitle(cairo_t* cr, const Melody& m) {
  // A note without length or frequency that is neither a rest nor above hearing is counted
  // nowhere.
  size_t sounding = 0, rests = 0, high = 0;
  for (const auto& n : m.notes) {
    if (n.rest) {
      ++rests;
    } else if (Melody::Inaudible(n)) {
      ++high;
    } else if (Audible(n)) {
      ++sounding;
    }
  }
  Grey(cr, 0.1);
  Text(cr, kThumbLeft_px, 34, 22, "LUMINOTA - the melody", true);
  Grey(cr, 0.3);
  Text(cr, kThumbLeft_px, 56, 13,
       std::to_string(sounding) + " notes, " + std::to_string(rests) + " rests, " +
           std::to_string(high) + " above hearing, " + Clock(SecondsOfTick(m.end_tick)) +
           " of machine time. Each bar is one note in the colour of its tile; rests are gaps.");
}

// The PNG arrives in pieces, in order; `closure` is the vector that gathers them.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// 440 Hz is note 69 and each doubling adds 12, so 880 Hz gives 81. The result is fractional, and
// callers round it to a lane.
double MidiNoteOf(double frequency_hz) {
  return 69 + 12 * std::log2(frequency_hz / 440.0);
}

double SecondsOfTick(uint64_t tick) {
  return static_cast<double>(ClocksOfTick(tick)) / kInputHz;
}

PianoRollLayout::PianoRollLayout(const Melody& m) {
  double lo = 1e9, hi = -1e9;
  for (const auto& n : m.notes) {
    if (!Audible(n)) continue;
    const auto note = static_cast<double>(std::lround(MidiNoteOf(n.frequency_hz)));
    lo = std::min(lo, note), hi = std::max(hi, note);
  }
  // With no audible note lo stays above hi, and the layout keeps its initial range. Notes 62 to 70
  // give the lanes 60 to 71.
  if (lo <= hi) {
    // Whole octaves, C to B, around the notes heard.
    lowest_note = static_cast<int>(std::floor(lo / 12) * 12);
    highest_note = static_cast<int>(std::floor(hi / 12) * 12 + 11);
  }
  // For 48 lanes this is 300 / 48 = 6 pixels; few lanes stop at 10 and many at 4, where the row
  // grows taller instead.
  lane_px = std::clamp(300 / lanes(), 4, 10);
  // At least one second, so that an empty melody still gets a row.
  const double total_s = std::max(SecondsOfTick(m.end_tick), 1.0);
  row_seconds = kRowLengths_s[std::size(kRowLengths_s) - 1];
  // A run of 130 s would need 13 rows of 10 s, one too many, so it gets 7 rows of 20 s. When even
  // the longest rows are too many, that length stays and the count goes past kMostRows.
  for (const double s : kRowLengths_s) {
    if (std::ceil(total_s / s) <= kMostRows) {
      row_seconds = s;
      break;
    }
  }
  rows = static_cast<int>(std::ceil(total_s / row_seconds));
}

// Pixels from x0 up to but not including x1. The end is pulled back by one pixel, so a note ending
// at 300 stops before 299 and the next, starting at 300, is parted from it. Very short notes still
// get one pixel. An end that falls in a later row runs to the right edge, since XOf would measure
// it from the left of that row.
std::pair<int, int> BarPixels(const PianoRollLayout& l, int row, double from, double to) {
  const int right = PianoRollLayout::kRollRight_px;
  const int x0 = std::min(static_cast<int>(std::round(l.XOf(from))), right - 1);
  const double end = row == l.RowOf(to) ? l.XOf(to) : right;
  const int x1 = std::min(right, std::max(x0 + 1, static_cast<int>(std::round(end)) - 1));
  return {x0, x1};
}

// A short melody can need less height than the thumbnail and its caption, so the taller of the two
// decides.
int PianoRollLayout::height_px() const {
  return std::max(kTop_px + rows * row_height_px(), kTop_px + kThumbHeight_px + 40) + 10;
}

// A time on a border belongs to the row after it: 10 s is in row 1 when rows last 10 s.
int PianoRollLayout::RowOf(double seconds) const {
  return std::max(0, static_cast<int>(std::floor(seconds / row_seconds)));
}

double PianoRollLayout::XOf(double seconds) const {
  const double in_row = seconds - RowOf(seconds) * row_seconds;
  return kRollLeft_px + in_row / row_seconds * (kRollRight_px - kRollLeft_px);
}

int PianoRollLayout::BandTop(int row) const {
  return kTop_px + row * row_height_px();
}

// Lanes count down from the highest note, so higher notes lie further up.
int PianoRollLayout::LaneTop(int row, int note) const {
  return BandTop(row) + kBandHeight_px + (highest_note - note) * lane_px;
}

std::vector<uint8_t> DrawPianoRoll(const Melody& melody) {
  const PianoRollLayout l(melody);
  // Tested before the surface is created, because the picture's height grows with the rows.
  if (l.rows > 2000) throw std::runtime_error("the walk is too long to draw");
  std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, PianoRollLayout::kWidth_px, l.height_px()));
  std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
  // Cairo returns objects in an error state rather than null, and a context made on a failed
  // surface carries its error, so one test covers both.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("out of memory");
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  DrawTitle(cr.get(), melody);
  DrawThumbnail(cr.get(), melody);
  // The axes fill the lanes with grey, so they have to be drawn before the bars.
  for (int row = 0; row < l.rows; ++row) {
    DrawNoteAxis(cr.get(), l, row);
    DrawTimeAxis(cr.get(), l, row);
  }
  for (const auto& n : melody.notes) DrawNote(cr.get(), l, n);
  std::vector<uint8_t> png;
  const cairo_status_t encoded =
      cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png);
  // The context and the surface have to be gone before Cairo's static data is reset. The encoding
  // status is tested only afterwards, so the caches are released on that failure too.
  cr.reset();
  surface.reset();
  // One roll a run: the font caches of Cairo and fontconfig are let go
  // with it, so that nothing stays allocated to the end of the process.
  cairo_debug_reset_static_data();
  FcFini();
  if (encoded != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot encode the picture");
  return png;
}

}  // namespace lum
