#pragma once
// The tone log: one CSV row per PlayTone call, in call order,
//   index,tick,frequency,duration,outcome,ticks,divisor
// index counts from 0; tick is the machine tick at which the call returned or
// raised; duration is printed with %.9g; ticks and divisor are those of the
// queued record, empty when nothing was queued. Each row is flushed.
#include <cstdio>
#include <string>

#include "runtime/tone/tone_call.h"

namespace lum {

class ToneLog : public ToneCallObserver {
 public:
  // Throws std::runtime_error when the file cannot be created.
  explicit ToneLog(const std::string& path);
  ~ToneLog() override;
  ToneLog(const ToneLog&) = delete;
  ToneLog& operator=(const ToneLog&) = delete;

  void OnCall(const ToneCall& call) override;
  void OnEnd() override;

  // One row without its line end.
  static std::string Row(const ToneCall& call);

 private:
  FILE* file_ = nullptr;
};

}  // namespace lum
