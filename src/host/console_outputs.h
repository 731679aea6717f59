#pragma once
// The console's copies in files: the transcript (every character written,
// as UTF-8) and the redirected standard output. Both hosts keep them alike.
#include <cstdint>
#include <cstdio>
#include <string>

namespace lum {

class ConsoleOutputs {
 public:
  // Empty names: no file. Throws std::runtime_error naming a file it
  // cannot write.
  ConsoleOutputs(const std::string& transcript_file, const std::string& stdout_file);
  ~ConsoleOutputs();
  ConsoleOutputs(const ConsoleOutputs&) = delete;
  ConsoleOutputs& operator=(const ConsoleOutputs&) = delete;

  void ConsoleWrote(uint8_t cp437);
  bool StdoutRedirected() const { return stdout_ != nullptr; }
  void WriteRedirected(uint8_t cp437);

 private:
  FILE* transcript_ = nullptr;
  FILE* stdout_ = nullptr;
};

}  // namespace lum
