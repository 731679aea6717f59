/*
 * Copies console characters into up to two optional files; a null pointer stands for one that was
 * not asked for. Both share one path: a code page 437 byte is turned into UTF-8, written to its
 * OutputFile and flushed at once.
 */
#include "output/console_outputs.h"

#include "base/cp437.h"

namespace lum {
namespace {

std::unique_ptr<OutputFile> OpenOutput(const std::string& path, RunFailure& failure) {
  if (path.empty()) return nullptr;
  return std::make_unique<OutputFile>(path, &failure);
}

// Line ends as \n; every other byte as the UTF-8 of its glyph.
void PutCharacter(OutputFile& f, uint8_t cp437) {
  if (cp437 == '\n') {
    f.Write("\n", 1);
  } else {
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(cp437));
    f.Write(utf8.data(), utf8.size());
  }
  f.Flush();
}

}  // namespace

ConsoleOutputs::ConsoleOutputs(const ConsoleFileOptions& files, RunFailure& failure)
    : transcript_(OpenOutput(files.transcript_file, failure)),
      stdout_(OpenOutput(files.stdout_file, failure)) {}

void ConsoleOutputs::ConsoleWrote(uint8_t cp437) {
  if (transcript_) PutCharacter(*transcript_, cp437);
}

void ConsoleOutputs::WriteRedirected(uint8_t cp437) {
  // The pair \r\n reaches this file as a bare \n; ConsoleWrote has no such filter.
  if (!stdout_ || cp437 == '\r') return;
  PutCharacter(*stdout_, cp437);
}

void ConsoleOutputs::Finish() {
  if (transcript_) transcript_->Finish();
  if (stdout_) stdout_->Finish();
}

}  // namespace lum
