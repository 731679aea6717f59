#pragma once
// The line of function-key labels that Ctrl+T shows on the screen's last
// row: the labels are empty, one every 8 columns, as many as the row holds
// (10 on 80 columns, 5 on 40).
#include "runtime/display/display.h"

namespace lum {

void DrawKeyLabels(Display& display);
void EraseKeyLabels(Display& display);

}  // namespace lum
