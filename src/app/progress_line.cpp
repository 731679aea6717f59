/*
 * Keeps one line on a terminal up to date while the machine runs. Ticks come in through OnTick,
 * which redraws only when enough real time has passed, and Stop wipes the line and ends the
 * drawing for good.
 */
#include "app/progress_line.h"

#include <unistd.h>

#include <cmath>

#include "host/machine_time.h"

namespace lum {
namespace {
constexpr auto kRedraw = std::chrono::milliseconds(200);
constexpr uint64_t kTicksBetweenLooks = 256;  // the clock is read this seldom
}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, std::string outputs)
    : terminal_(terminal), outputs_(std::move(outputs)) {}

bool ProgressLine::Wanted(std::FILE* stream, bool quiet) {
  return !quiet && isatty(fileno(stream));
}

std::string ProgressLine::Text(uint64_t tick, double wall_s, const std::string& outputs) {
  const double machine_s = static_cast<double>(ClocksOfTick(tick)) / kInputHz;
  const long whole = static_cast<long>(machine_s);
  char text[160];
  // Whole minutes, then the seconds left over: 102.5 s gives 1:42.5.
  const int n = std::snprintf(text, sizeof text, "%ld:%04.1f machine time", whole / 60,
                              machine_s - static_cast<double>(whole - whole % 60));
  std::string line(text, static_cast<size_t>(std::max(n, 0)));
  // Leaves the speed out while the elapsed time is near 0, where the quotient would say nothing.
  if (wall_s > 0.05) {
    std::snprintf(text, sizeof text, ", %.0fx real time", machine_s / wall_s);
    line += text;
  }
  if (!outputs.empty()) line += ", writing " + outputs;
  return line;
}

void ProgressLine::OnTick(uint64_t tick) {
  // The cheap test on the tick comes first, so the clock is read for one tick in 256 at most.
  if (stopped_ || tick % kTicksBetweenLooks != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return;
  next_ = now + kRedraw;
  const double wall_s = std::chrono::duration<double>(now - start_).count();
  // \r and "erase to the end of the line": the line is drawn over itself.
  std::fprintf(terminal_, "\r%s\033[K", Text(tick, wall_s, outputs_).c_str());
  std::fflush(terminal_);
  shown_ = true;
}

void ProgressLine::Stop() {
  stopped_ = true;
  if (shown_) std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace lum
