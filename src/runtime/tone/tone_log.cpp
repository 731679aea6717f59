#include "runtime/tone/tone_log.h"

#include <cinttypes>
#include <stdexcept>

namespace lum {

ToneLog::ToneLog(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot write the tone log " + path);
  std::fputs("index,tick,frequency,duration,outcome,ticks,divisor\n", file_);
  std::fflush(file_);
}

ToneLog::~ToneLog() {
  OnEnd();
}

std::string ToneLog::Row(const ToneCall& c) {
  static const char* const kOutcomes[] = {"tone", "silence", "ignored", "error"};
  char text[160];
  std::snprintf(text, sizeof text, "%" PRIu64 ",%" PRIu64 ",%d,%.9g,%s,", c.index, c.tick,
                c.frequency, static_cast<double>(c.duration), kOutcomes[c.outcome]);
  std::string row = text;
  if (c.outcome == ToneCall::kTone) {
    row += std::to_string(c.record.ticks) + "," + std::to_string(c.record.divisor);
  } else {
    row += ",";
  }
  return row;
}

void ToneLog::OnCall(const ToneCall& call) {
  if (!file_) return;
  std::fputs((Row(call) + "\n").c_str(), file_);
  std::fflush(file_);
}

void ToneLog::OnEnd() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace lum
