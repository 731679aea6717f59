/*
 * Builds the progress line as text and leaves the printing to its caller: a bar of 20 places, then
 * the count, then speed and time left once both can be worked out.
 */
#include "render/progress_bar.h"

#include <cmath>
#include <cstdio>

namespace lum::render {

std::string ProgressBarText(size_t done, size_t total, double wall_s, double sound_s) {
  constexpr size_t kWidth = 20;
  // Whole-number division rounds down, so the bar is full only at the end: 31 of 32 gives 19
  // marks. A total of 0 counts as done.
  const size_t filled = total ? done * kWidth / total : kWidth;
  std::string line = "[" + std::string(filled, '#') + std::string(kWidth - filled, '-') + "] ";
  char text[160];
  std::snprintf(text, sizeof text, "%zu/%zu pictures", done, total);
  line += text;
  if (done > 0 && wall_s > 0) {
    const double rate = static_cast<double>(done) / wall_s;
    // With 3 of 10 done in 6 s the rate is 0.5, so the 7 left take 14 s, shown as 0:14.
    const long left_s = std::lround(static_cast<double>(total - done) / rate);
    std::snprintf(text, sizeof text, ", %.2f a second, %.0fx real time, %ld:%02ld left", rate,
                  sound_s / wall_s, left_s / 60, left_s % 60);
    line += text;
  }
  return line;
}

}  // namespace lum::render
