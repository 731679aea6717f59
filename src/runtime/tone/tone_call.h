#pragma once
// One PlayTone call as the tone log records it.
#include <cstdint>

#include "runtime/numeric/real.h"
#include "runtime/tone/tone_record.h"

namespace lum {

struct ToneCall {
  enum Outcome { kTone, kSilence, kIgnored, kError };
  uint64_t index = 0;  // calls counted from 0
  uint64_t tick = 0;   // when the call returned or raised
  int16_t frequency = 0;
  Single duration = 0;
  Outcome outcome = kError;
  ToneRecord record;  // kTone only
};

// Told of every call on the program thread, then of the end.
class ToneCallObserver {
 public:
  virtual ~ToneCallObserver() = default;
  virtual void OnCall(const ToneCall& call) = 0;
  virtual void OnEnd() {}
};

}  // namespace lum
