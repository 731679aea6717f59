#pragma once
// The first failure that ends a run from inside the machine rather than from
// the program: an output file that cannot be written, memory exhausted on
// one of the host's threads. Any thread may report, the tick handler and the
// audio callback included: reporting never throws and takes no lock but its
// own. The first report wins; the run then stops at the program's next wait,
// abandons the outputs it has not finished and exits with 2 after one line
// on stderr.
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

namespace lum {

class RunFailure {
 public:
  // "tour.wav: No space left on device"; later reports are dropped.
  void Report(std::string_view line) noexcept;
  // `what`: the file's name as the user gave it; `error`: an errno value.
  void ReportFile(std::string_view what, int error) noexcept;
  // A fault caught at the edge of one of the host's threads: "WHERE: out
  // of memory" for an allocation that failed, else "WHERE: what()".
  void ReportFault(const char* where, const std::exception& e) noexcept;
  bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
  // The first report; empty while nothing failed.
  std::string line() const;

 private:
  mutable std::mutex lock_;
  char line_[512] = {};
  std::atomic<bool> failed_{false};
};

}  // namespace lum
