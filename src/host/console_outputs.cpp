#include "host/console_outputs.h"

#include <stdexcept>

#include "host/cp437.h"

namespace lum {
namespace {

FILE* OpenOutput(const std::string& path, const char* what) {
  if (path.empty()) return nullptr;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error(std::string("cannot write the ") + what + " " + path);
  return f;
}

// Line ends as \n; every other byte as the UTF-8 of its glyph. Flushed at
// once, so a run cut short leaves everything written so far.
void PutCharacter(FILE* f, uint8_t cp437) {
  if (cp437 == '\n') {
    std::fputc('\n', f);
  } else {
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(cp437));
    std::fwrite(utf8.data(), 1, utf8.size(), f);
  }
  std::fflush(f);
}

}  // namespace

ConsoleOutputs::ConsoleOutputs(const std::string& transcript_file, const std::string& stdout_file) {
  transcript_ = OpenOutput(transcript_file, "transcript");
  try {
    stdout_ = OpenOutput(stdout_file, "standard output file");
  } catch (...) {
    if (transcript_) std::fclose(transcript_);
    throw;
  }
}

ConsoleOutputs::~ConsoleOutputs() {
  if (transcript_) std::fclose(transcript_);
  if (stdout_) std::fclose(stdout_);
}

void ConsoleOutputs::ConsoleWrote(uint8_t cp437) {
  if (transcript_) PutCharacter(transcript_, cp437);
}

void ConsoleOutputs::WriteRedirected(uint8_t cp437) {
  if (!stdout_ || cp437 == '\r') return;
  PutCharacter(stdout_, cp437);
}

}  // namespace lum
