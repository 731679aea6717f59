#pragma once
// PlayTone: the program's one sound service. The call waits until the
// sounding tone has about a tick left, queues its own tone and returns, so
// the program runs one tone ahead of what is heard.
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "runtime/errors/ending.h"
#include "runtime/numeric/real.h"
#include "runtime/tone/speaker_event.h"
#include "runtime/tone/tick_machine.h"
#include "runtime/tone/tone_call.h"

namespace lum {

class ToneService {
 public:
  // Hooks the tick handler to the host's clock and registers the clean-up
  // with the ending.
  ToneService(Host& host, ProgramEnding& ending);
  ~ToneService();
  ToneService(const ToneService&) = delete;
  ToneService& operator=(const ToneService&) = delete;

  // Error 5 for a negative (or -0) duration, one over 65,535 after rounding,
  // or (after the wait) a frequency of 1..36 or below 0.
  void PlayTone(int16_t frequency, Single duration);

  // Outputs, attached before the program runs. The sinks hear every speaker
  // change and the end; they are let go at the end.
  void AddSpeakerSink(SpeakerSink* sink);
  void AddCallObserver(ToneCallObserver* observer);

  // The clean-up: the sounding tone stops at once, the queue is dropped, the
  // speaker goes off and the outputs are finished at this tick. Runs once.
  void CutOff();

  struct State {
    uint16_t waiting = 0;
    uint16_t ticks_left = 0;
    bool running = false;
  };
  State state();

 private:
  void Report(ToneCall call);

  MachineClock& clock_;
  SpeakerFanOut speaker_;
  TickMachine machine_{speaker_};
  std::vector<ToneCallObserver*> observers_;
  uint64_t calls_ = 0;
  bool ended_ = false;
};

}  // namespace lum
