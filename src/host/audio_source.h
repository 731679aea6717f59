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
};

}  // namespace lum
