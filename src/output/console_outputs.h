#pragma once
// The console's copies in files: the transcript (every character written,
// as UTF-8) and the redirected standard output, which the run owns and the
// console writes. Each character goes to the file at once, so a new file
// can be watched as it grows; a failed write is reported to the run's
// RunFailure.
#include <cstdint>
#include <memory>
#include <string>

#include "output/output_file.h"

namespace lum {

// --transcript and --stdout.
struct ConsoleFileOptions {
  std::string transcript_file;  // empty: none
  std::string stdout_file;      // empty: the screen
};

class ConsoleOutputs {
 public:
  // Empty names: no file. Throws OutputError naming a file it cannot
  // write; then neither file is touched.
  ConsoleOutputs(const ConsoleFileOptions& files, RunFailure& failure);

  void ConsoleWrote(uint8_t cp437);
  bool StdoutRedirected() const { return stdout_ != nullptr; }
  void WriteRedirected(uint8_t cp437);
  // After the last character: both files whole and in place (or, after a
  // failure of the run, left as they were).
  void Finish();

 private:
  std::unique_ptr<OutputFile> transcript_;
  std::unique_ptr<OutputFile> stdout_;
};

}  // namespace lum
