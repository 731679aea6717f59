#pragma once
// One video file encoded as it goes: pictures (palette frames, scaled the
// way the window scales them) and mono float samples in, packets out through
// the atomic writer. Nothing reaches the target's name before Finish. Single
// threaded; VideoRecorder runs it off the machine's tick path.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/frame.h"
#include "host/video_format.h"

namespace lum {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VideoEncoder {
 public:
  // Opens the encoders and the file; throws VideoError naming what failed.
  VideoEncoder(const std::string& path, const VideoFormat& format, const VideoSettings& settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The next picture (frame k of the video shows `frame`).
  void AddPicture(const Frame& frame);
  // The last picture once more (the screen did not change).
  void RepeatPicture();
  // The next samples of the sound, -1..1.
  void AddSamples(const float* samples, size_t count);
  // Drains the encoders, ends the file and puts it in place. Throws
  // VideoError; after a failure nothing is left at the target.
  void Finish();

  uint64_t pictures() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lum
