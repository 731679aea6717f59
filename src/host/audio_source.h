#pragma once
// What leaves the machine to be heard: blocks of mono samples pulled by the
// consumer (the audio device's callback, a recorder). The source never waits
// on the program.
//
//   speaker synthesis --AudioSource--> { audio device, recorders }
//                     --AudioPosition--> the clock that paces the machine
#include <cstdint>

namespace lum {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual uint32_t SampleRate() const = 0;
  // Exactly `frames` mono samples in -1..1, the next ones in time.
  virtual void Render(float* out, int frames) = 0;
  // Everything given has been played out: what follows holds one level
  // until something new comes, so the consumer may stop asking.
  virtual bool Quiet() const { return false; }
  // The consumer stopped asking: the samples before `frame` pass unheard
  // (they held that level), and the next Render starts there. Only with
  // the consumer stopped.
  virtual void SkipTo(uint64_t /*frame*/) {}
};

}  // namespace lum
