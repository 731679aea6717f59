#include "runtime/display/display.h"

#include "runtime/errors/raise.h"

namespace lum {
namespace {
constexpr uint8_t kTextAttribute = 7;
}

Display::Display(Host& host, ProgramEnding& ending) : host_(host) {
  text_memory_.assign(80 * 25 * 2, 0);
  for (size_t i = 0; i < text_memory_.size(); i += 2) {
    text_memory_[i] = ' ';
    text_memory_[i + 1] = kTextAttribute;
  }
  ending.RegisterCleanUp(CleanUpStep::kDisplay, [this] {
    if (!info_.text()) SetScreenMode(0);
  });
}

Display::~Display() = default;

void Display::SetScreenMode(int16_t mode) {
  if (mode == info_.mode) return;
  if (mode != 0) RaiseError(5);
}

void Display::ClearScreen(int16_t region) {
  if (region < -1 || region > 2) RaiseError(5);
  std::lock_guard guard(lock_);
  for (int row = 1; row <= info_.text_rows; ++row) {
    for (int col = 1; col <= info_.text_columns; ++col) {
      const size_t at = ((row - 1) * info_.text_columns + col - 1) * 2;
      text_memory_[at] = ' ';
      text_memory_[at + 1] = kTextAttribute;
    }
  }
  cursor_row_ = cursor_column_ = 1;
  ++version_;
}

void Display::SetStartPoint(int16_t x, int16_t y) { start_point_ = {x, y}; }

std::pair<int, int> Display::TakeStartPoint() {
  if (info_.text()) RaiseError(5);
  auto p = start_point_.value_or(std::pair{last_x_, last_y_});
  start_point_.reset();
  return p;
}

void Display::SetLastPoint(int x, int y) {
  last_x_ = x;
  last_y_ = y;
}

void Display::PlotPoint(Single, Single, int16_t) {
  if (info_.text()) RaiseError(5);
}

int16_t Display::ReadPoint(Single, Single) {
  if (info_.text()) RaiseError(5);
  return -1;
}

int Display::PixelAt(int, int) const { return 0; }
void Display::SetPixel(int, int, int) {}

void Display::SetCursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void Display::DrawChar(int row, int column, uint8_t cp437) {
  std::lock_guard guard(lock_);
  const size_t at = ((row - 1) * info_.text_columns + column - 1) * 2;
  text_memory_[at] = cp437;
  text_memory_[at + 1] = kTextAttribute;
  ++version_;
}

void Display::ScrollTextWindow() {
  std::lock_guard guard(lock_);
  const int cols = info_.text_columns;
  const int window_rows = info_.text_rows - 1;
  for (int row = 1; row < window_rows; ++row) {
    for (int i = 0; i < cols * 2; ++i) {
      text_memory_[(row - 1) * cols * 2 + i] = text_memory_[row * cols * 2 + i];
    }
  }
  for (int col = 0; col < cols; ++col) {
    text_memory_[((window_rows - 1) * cols + col) * 2] = ' ';
    text_memory_[((window_rows - 1) * cols + col) * 2 + 1] = kTextAttribute;
  }
  ++version_;
}

void Display::XorCursorBlock(int, int, bool) {}

void Display::ClearTextRow(int row) {
  for (int col = 1; col <= info_.text_columns; ++col) DrawChar(row, col, ' ');
}

uint8_t Display::CharAt(int row, int column) const {
  std::lock_guard guard(lock_);
  return text_memory_[((row - 1) * info_.text_columns + column - 1) * 2];
}

bool Display::WriteMemory(uint16_t, uint16_t, uint8_t) { return false; }
std::optional<uint8_t> Display::ReadMemory(uint16_t, uint16_t) const { return std::nullopt; }

void Display::CopyFrame(Frame& frame) const {
  std::lock_guard guard(lock_);
  frame.mode = info_.mode;
  frame.width_px = info_.width_px;
  frame.height_px = info_.height_px;
  frame.pixels.assign(static_cast<size_t>(frame.width_px) * frame.height_px, 0);
  frame.version = version_;
}

}  // namespace lum
