/*
 * Formats each call as a CSV row and flushes it at once, after a header written at construction,
 * so a log without calls still has its column names.
 */
#include "runtime/tone/tone_log.h"

#include <cinttypes>

namespace lum {

ToneLog::ToneLog(const std::string& path, RunFailure* failure) : file_(path, failure) {
  const std::string header = "index,tick,frequency,duration,outcome,ticks,divisor\n";
  file_.Write(header.data(), header.size());
  file_.Flush();
}

std::string ToneLog::Row(const ToneCall& c) {
  // Indexed by ToneCall::Outcome, so the order must match that enum.
  static const char* const kOutcomes[] = {"tone", "silence", "ignored", "error"};
  char text[160];
  std::snprintf(text, sizeof text, "%" PRIu64 ",%" PRIu64 ",%d,%.9g,%s,", c.index, c.tick,
                c.frequency, static_cast<double>(c.duration), kOutcomes[c.outcome]);
  std::string row = text;
  if (c.outcome == ToneCall::kTone) {
    row += std::to_string(c.record.ticks) + "," + std::to_string(c.record.divisor);
  } else {
    // The text above already ends in a comma; one more leaves both fields empty, as in
    // "3,120,440,-1,error,,".
    row += ",";
  }
  return row;
}

void ToneLog::OnCall(const ToneCall& call) {
  const std::string row = Row(call) + "\n";
  file_.Write(row.data(), row.size());
  file_.Flush();
}

void ToneLog::OnEnd() {
  file_.Finish();
}

}  // namespace lum
