/*
 * Clears the screen's last row and, when drawing, numbers the label places from 1.
 */
#include "runtime/console/key_labels.h"

#include <string>

namespace lum {
namespace {
constexpr int kLabelWidth = 8;
}

void DrawKeyLabels(Display& display) {
  const int row = display.TextRows();
  display.ClearTextRow(row);
  const int labels = display.TextColumns() / kLabelWidth;
  for (int i = 1; i <= labels; ++i) {
    const std::string number = std::to_string(i);
    // Label 2 starts at column 9; label 10 fills columns 73 and 74.
    int column = (i - 1) * kLabelWidth + 1;
    for (const char c : number) display.DrawChar(row, column++, static_cast<uint8_t>(c));
  }
}

void EraseKeyLabels(Display& display) {
  display.ClearTextRow(display.TextRows());
}

}  // namespace lum
