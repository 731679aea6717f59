#pragma once
// How far the audio device has played, read by the clock that paces the
// machine against it. Any thread may ask.
#include <cstdint>

namespace lum {

class AudioPosition {
 public:
  virtual ~AudioPosition() = default;
  virtual uint32_t SampleRate() const = 0;
  // Frames played since the device started; an estimate, good to a
  // fraction of the device's block.
  virtual uint64_t FramesPlayed() const = 0;
};

}  // namespace lum
