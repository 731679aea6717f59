#pragma once
// The tone log: one CSV row per PlayTone call, in call order,
//   index,tick,frequency,duration,outcome,ticks,divisor
// index counts from 0; tick is the machine tick at which the call returned or
// raised; duration is printed with %.9g; ticks and divisor are those of the
// queued record, empty when nothing was queued. Each row is flushed; the
// file is put in place at OnEnd (see OutputFile).
#include <cstdio>
#include <string>

#include "output/output_file.h"
#include "runtime/tone/tone_call.h"

namespace lum {

class ToneLog : public ToneCallObserver {
 public:
  // Throws OutputError when the file cannot be created.
  explicit ToneLog(const std::string& path, RunFailure* failure = nullptr);
  ToneLog(const ToneLog&) = delete;
  ToneLog& operator=(const ToneLog&) = delete;

  void OnCall(const ToneCall& call) override;
  void OnEnd() override;

  // One row without its line end.
  static std::string Row(const ToneCall& call);

 private:
  OutputFile file_;
};

}  // namespace lum
