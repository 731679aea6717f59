/*
 * Holds the emulated screen: ApplyMode installs a mode's geometry, pixel access, palette and blank
 * memory together, and the point, clear and memory calls then work through what it installed.
 * Picture changes happen under lock_ and raise version_, which tells the presentation side that
 * there is something new. BlankTextRows and PutTextCell take no lock themselves and rely on their
 * caller's.
 */
#include "runtime/display/display.h"

#include <cmath>

#include "runtime/display/memory_map.h"
#include "runtime/errors/raise.h"

namespace lum {
namespace {

constexpr uint8_t kTextAttribute = 7;

// A coordinate as points take it: the nearest integer, ties to even. Values
// far beyond any screen all land outside it.
int PixelCoordinate(Single v) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const Single r = std::nearbyint(v);
  // Written as a negated range test so that NaN, which fails both comparisons, is also sent off
  // screen instead of reaching the cast to int.
  if (!(r > -1e6f && r < 1e6f)) return -1'000'000;
  return static_cast<int>(r);
}

}  // namespace

Display::Display(const AdapterProfile& profile, ProgramEnding& ending)
    : profile_(profile), startup_(TextScreenInfo()), memory_(std::make_unique<VideoMemory>()) {
  ApplyMode(startup_);
  ending.RegisterCleanUp(CleanUpStep::kDisplay, [this] { RestoreStartUpDisplay(); });
}

Display::~Display() = default;

void Display::SetScreenMode(int16_t mode) {
  if (mode < 0 || mode > 255) RaiseError(ErrorNumber::kIllegalFunctionCall);
  if (mode == info_.mode) return;  // same mode: not even cleared
  const auto info = ModeInfo(mode, profile_);
  if (!info) RaiseError(ErrorNumber::kIllegalFunctionCall);
  ApplyMode(*info);
}

// Takes the lock itself, so it must be called without it. info_ has to be set first because
// ResetLastPoint and BlankTextRows read the new geometry from it.
void Display::ApplyMode(const ScreenModeInfo& info) {
  std::lock_guard guard(lock_);
  info_ = info;
  ops_ = PixelOpsFor(info);
  rows_ = RowLayoutFor(info);
  *memory_ = VideoMemory{};
  palette_ = StandardPalette(info);
  foreground_ = info.default_foreground;
  cursor_row_ = cursor_column_ = 1;
  start_point_.reset();
  ResetLastPoint();
  shadow_.assign(static_cast<size_t>(info.text_rows) * info.text_columns, 0);
  if (info.text()) BlankTextRows(1, info.text_rows);
  // The new version also retires a standing cursor block, which counts only while its recorded
  // version equals version_.
  ++version_;
}

// A screen already in the start-up format is left alone, contents included.
void Display::RestoreStartUpDisplay() {
  const bool same = info_.mode == startup_.mode && info_.text_columns == startup_.text_columns &&
                    info_.text_rows == startup_.text_rows;
  if (!same) ApplyMode(startup_);
}

void Display::ClearScreen(int16_t region) {
  if (region < -1 || region > 2) RaiseError(ErrorNumber::kIllegalFunctionCall);
  std::lock_guard guard(lock_);
  if (info_.text()) {
    if (region == 1) return;  // no clip rectangle on the text screen
    BlankTextRows(1, region == 2 ? info_.text_rows - 1 : info_.text_rows);
  } else {
    if (region == 2) {
      FillCellRows(1, info_.text_rows - 1, 0);
    } else {
      *memory_ = VideoMemory{};
      // FillCellRows clears the shadow of its own rows; wiping the memory directly does not, so it
      // is done here.
      std::fill(shadow_.begin(), shadow_.end(), 0);
    }
    ResetLastPoint();
  }
  cursor_row_ = cursor_column_ = 1;
  ++version_;
}

void Display::SetStartPoint(int16_t x, int16_t y) {
  start_point_ = {x, y};
}

std::pair<int, int> Display::TakeStartPoint() {
  if (info_.text()) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // An error on the text screen is raised before this, so a pending start point survives it.
  auto p = start_point_.value_or(std::pair{last_x_, last_y_});
  start_point_.reset();
  return p;
}

void Display::SetLastPoint(int x, int y) {
  last_x_ = x;
  last_y_ = y;
}

void Display::PlotPoint(Single x, Single y, int16_t colour) {
  if (info_.text()) RaiseError(ErrorNumber::kIllegalFunctionCall);
  // The last point moves even when the point turns out to be off screen and nothing is drawn.
  last_x_ = PixelCoordinate(x);
  last_y_ = PixelCoordinate(y);
  if (!InClip(last_x_, last_y_)) return;
  const int reduced = ReduceColour(colour, info_.colours);
  std::lock_guard guard(lock_);
  ops_.write(*memory_, last_x_, last_y_, reduced);
  ++version_;
}

int16_t Display::ReadPoint(Single x, Single y) {
  if (info_.text()) RaiseError(ErrorNumber::kIllegalFunctionCall);
  const int ix = PixelCoordinate(x), iy = PixelCoordinate(y);
  if (!InClip(ix, iy)) return -1;
  return static_cast<int16_t>(ops_.read(*memory_, ix, iy));
}

// The mutex is not recursive, so the body must not call members that lock, such as PlotPoint or
// SetCursor.
void Display::Draw(const std::function<void()>& body) {
  std::lock_guard guard(lock_);
  body();
  ++version_;
}

uint32_t Display::WriteMemoryBytes(uint32_t address, const uint8_t* bytes, uint32_t count) {
  std::lock_guard guard(lock_);
  const uint32_t stored = StoreDisplayBytes(*memory_, info_.layout, address, bytes, count);
  if (stored > 0) ++version_;
  return stored;
}

uint32_t Display::ReadMemoryBytes(uint32_t address, uint8_t* bytes, uint32_t count) const {
  return FetchDisplayBytes(*memory_, info_.layout, address, bytes, count);
}

bool Display::WriteMemory(uint16_t segment, uint16_t offset, uint8_t value) {
  // Widened before multiplying: 0xB800 and 0x0010 give 0xB8010, and the highest pair gives
  // 0x10FFEF without wrapping.
  return WriteMemoryBytes(uint32_t{segment} * 16 + offset, &value, 1) == 1;
}

std::optional<uint8_t> Display::ReadMemory(uint16_t segment, uint16_t offset) const {
  uint8_t value = 0;
  if (ReadMemoryBytes(uint32_t{segment} * 16 + offset, &value, 1) == 0) return std::nullopt;
  return value;
}

void Display::PutTextCell(int row, int column, uint8_t code, uint8_t attribute) {
  // Rows and columns count from 1 and a cell takes two bytes: row 2, column 3 on 80 columns is (80
  // + 2) * 2 = 164, with the attribute at 165.
  const size_t at = static_cast<size_t>((row - 1) * info_.text_columns + column - 1) * 2;
  memory_->colour[at] = code;
  memory_->colour[at + 1] = attribute;
}

void Display::BlankTextRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int col = 1; col <= info_.text_columns; ++col) PutTextCell(row, col, ' ', kTextAttribute);
  }
}

}  // namespace lum
