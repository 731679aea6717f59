/*
 * Keeps the first failure of a run as one line in a fixed buffer, under a lock. The two formatters
 * build their line on the stack and pass it to Report, which alone stores it and sets the flag.
 */
#include "output/run_failure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "output/error_text.h"

namespace lum {

void RunFailure::Report(std::string_view line) noexcept {
  std::lock_guard guard(lock_);
  // Relaxed will do, as the flag is only set under this lock.
  if (failed_.load(std::memory_order_relaxed)) return;
  const size_t n = std::min(line.size(), sizeof line_ - 1);
  std::memcpy(line_, line.data(), n);
  line_[n] = '\0';
  failed_.store(true, std::memory_order_release);
}

void RunFailure::ReportFile(std::string_view what, int error) noexcept {
  // No allocation on the way: this is also the path of a full memory.
  char line[sizeof line_];
  char text[128];
  const char* reason = ErrorText(error, text, sizeof text);
  // A name of 509 bytes or more fills the line and leaves no room for the reason.
  const size_t name = std::min(what.size(), sizeof line - 3);
  std::memcpy(line, what.data(), name);
  size_t n = name;
  line[n++] = ':';
  line[n++] = ' ';
  const size_t room = sizeof line - 1 - n;
  const size_t r = std::min(std::strlen(reason), room);
  std::copy_n(reason, r, line + n);  // the view below has its length: no terminator
  Report(std::string_view(line, n + r));
}

void RunFailure::ReportFault(const char* where, const std::exception& e) noexcept {
  char line[sizeof line_];
  const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  const int n =
      std::snprintf(line, sizeof line, "%s: %s", where, memory ? "out of memory" : e.what());
  // snprintf returns the length it wanted, so 600 is cut to 511.
  Report(std::string_view(line, n < 0 ? 0 : std::min<size_t>(n, sizeof line - 1)));
}

std::string RunFailure::line() const {
  std::lock_guard guard(lock_);
  return line_;
}

}  // namespace lum
