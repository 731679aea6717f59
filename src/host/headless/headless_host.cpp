#include "host/headless/headless_host.h"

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

void PutUtf8(FILE* f, uint8_t cp437) {
  std::string utf8;
  AppendUtf8(utf8, Cp437ToUnicode(cp437));
  std::fwrite(utf8.data(), 1, utf8.size(), f);
}

}  // namespace

HeadlessHost::HeadlessHost(const MachineOptions& options)
    : keyboard_(clock_, options.script, /*live=*/false),
      root_(options.drive_root),
      adapter_(options.adapter) {
  transcript_ = OpenOutput(options.transcript_file, "transcript");
  stdout_ = OpenOutput(options.stdout_file, "standard output file");
}

HeadlessHost::~HeadlessHost() {
  if (transcript_) std::fclose(transcript_);
  if (stdout_) std::fclose(stdout_);
}

void HeadlessHost::ConsoleWrote(uint8_t c) {
  if (!transcript_) return;
  if (c == '\n') {
    std::fputc('\n', transcript_);
  } else {
    PutUtf8(transcript_, c);
  }
  std::fflush(transcript_);
}

void HeadlessHost::WriteRedirected(uint8_t c) {
  if (c == '\r') return;  // line ends as \n
  if (c == '\n') {
    std::fputc('\n', stdout_);
  } else {
    PutUtf8(stdout_, c);
  }
  std::fflush(stdout_);
}

}  // namespace lum
