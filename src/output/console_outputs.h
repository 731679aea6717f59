#pragma once
// The console's copies in files: the transcript (every character written,
// as UTF-8) and the redirected standard output. Both hosts keep them alike.
// Each character goes to the file at once, so a new file can be watched as
// it grows; a failed write is reported to the run's RunFailure.
#include <cstdint>
#include <memory>
#include <string>

#include "output/output_file.h"

namespace lum {

class ConsoleOutputs {
 public:
  // Empty names: no file. Throws OutputError naming a file it cannot
  // write; then neither file is touched.
  ConsoleOutputs(const std::string& transcript_file, const std::string& stdout_file,
                 RunFailure& failure);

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
