#pragma once
// A screen on its own: the headless machine's display with a chosen adapter,
// and helpers to fill and compare its pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "runtime/display/display.h"
#include "runtime/errors/ending.h"
#include "runtime/errors/raise.h"

namespace lum::test {

struct ScreenMachine {
  explicit ScreenMachine(const std::string& adapter = "vga")
      : host(MachineOptions{}), display(*AdapterFromName(adapter), ending) {}
  HeadlessHost host;
  ProgramEnding ending;
  Display display;
};

// The number of the RunTimeError that `body` raises; 0 when it raises none.
inline int RaisedError(const std::function<void()>& body) {
  try {
    body();
  } catch (const RunTimeError& e) {
    return static_cast<int>(e.number());
  }
  return 0;
}

// Every pixel's colour number, row by row.
inline std::vector<int> Pixels(const Display& d) {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(d.mode().width_px) * d.mode().height_px);
  for (int y = 0; y < d.mode().height_px; ++y) {
    for (int x = 0; x < d.mode().width_px; ++x) out.push_back(d.PixelAt(x, y));
  }
  return out;
}

// A pattern that uses every colour of the mode and differs between
// neighbours, so shifts and lost bits show.
inline int PatternColour(int x, int y, int colours) {
  return (x * 7 + y * 13 + x / 3) % colours;
}

inline void FillPattern(Display& d, int seed = 0) {
  const int colours = d.mode().colours;
  for (int y = 0; y < d.mode().height_px; ++y) {
    for (int x = 0; x < d.mode().width_px; ++x) {
      d.PlotPoint(static_cast<float>(x), static_cast<float>(y),
                  static_cast<int16_t>(PatternColour(x + seed, y, colours)));
    }
  }
}

}  // namespace lum::test
