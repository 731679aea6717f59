/*
 * Asks for a screen mode until one is accepted, then derives the picture's measures from it.
 * ComputeGeometry fills its fields in a fixed order. MaxX needs WidthFactor, and the byte counts
 * need MaxX and MaxY.
 */
#include "program/geometry.h"

#include "base/cp437.h"

namespace lum {
namespace {

bool Refused(Single mode) {
  return mode > 13 || mode == 5 || mode == 6 || mode == 12;
}

Single LargestRow(Single mode) {
  Single max_y = 0;
  if (mode == 3) max_y = 148;
  if (mode == 4) max_y = 200;
  if (mode == 9 || mode == 10) max_y = 150;
  if (mode == 11 || mode == 12) max_y = 280;
  return Store(static_cast<Extended>(max_y) + 199);
}

// Applied in sequence to a working copy: 3 gives 2.25, which the last rule
// then leaves alone because it is not above 3.
Single WidthOf(Single mode) {
  // Modes 1 and 2 match no rule below and serve as their own factor.
  Single factor = mode;
  if (factor == 3) factor = 2.25f;
  if (factor == 0 || factor == 7 || factor == 13) factor = 1;
  if (factor > 3) factor = 2;
  return factor;
}

Single DepthOf(Single mode) {
  Single depth = 4;
  if (mode == 13) depth = 8;
  if (mode == 1 || mode == 9 || mode == 10) depth = 2;
  if (mode == 2 || mode == 11) depth = 1;
  return depth;
}

}  // namespace

Single AskScreenMode(Services& s) {
  static const Bytes prompt = Cp437("Schermo N° (1..2, 7..11, 13): ");
  // 14 is itself refused, so the question is put at least once.
  Single answer = 14;
  while (Refused(answer)) answer = s.console.ReadNumber(prompt);
  return answer;
}

PictureGeometry ComputeGeometry(Single screen_mode) {
  PictureGeometry g;
  g.ScreenMode = screen_mode;
  g.MaxY = LargestRow(screen_mode);
  g.WidthFactor = WidthOf(screen_mode);
  g.MaxX = Store(Extended{320} * g.WidthFactor - 1);
  g.RowBytes = Store(Floor((static_cast<Extended>(g.MaxX) + 8) / 8));
  g.DepthFactor = DepthOf(screen_mode);
  // Mode 9: 350 rows x 2 x 80 bytes + 4 = 56,004.
  g.PictureBytes = Store((static_cast<Extended>(g.MaxY) + 1) * g.DepthFactor * g.RowBytes + 4);
  return g;
}

}  // namespace lum
