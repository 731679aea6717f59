#pragma once
// One video file encoded as it goes: pictures (palette frames, scaled the
// way the window scales them) and mono float samples in, packets out through
// the run's output file. A regular file shows under its name only at Finish;
// a pipe or a device is written straight through, in a form that needs no
// seeking. The pictures and the sound may be fed from two threads at once
// (one each), so the two encoders work side by side; only the muxer is
// shared, under a lock of its own.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/frame.h"
#include "output/run_failure.h"
#include "output/video_format.h"

namespace lum {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VideoEncoder {
 public:
  // Opens the encoders and the file; throws VideoError naming what failed.
  // A failure to write goes to `failure` too, as every output's does.
  VideoEncoder(const std::string& path, const VideoFormat& format, const VideoSettings& settings,
               RunFailure* failure = nullptr);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The picture side. The next picture (frame k of the video shows `frame`).
  void AddPicture(const Frame& frame);
  // The last picture once more (the screen did not change).
  void RepeatPicture();
  // The sound side: the next samples, -1..1, at the settings' rate (the
  // encoder's own rate where its codec takes no other).
  void AddSamples(const float* samples, size_t count);
  // Once both sides are done: drains the encoders, ends the file and puts
  // it in place. Throws VideoError; after a failure the target is as it was.
  void Finish();

  uint64_t pictures() const;
  // The rate the sound is encoded at.
  int encoded_sample_rate() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The rate a codec that takes only `rates` (0-ended; nothing: any rate)
// encodes sound of `rate` at: that rate, else the lowest above it, else the
// highest below.
int CodecSampleRate(const int* rates, int rate);

}  // namespace lum
