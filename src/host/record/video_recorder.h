#pragma once
// A video encoded on a thread of its own, so the machine's tick path only
// copies: pictures and samples are queued in their order and the encoder
// takes them out. A full queue makes the caller wait (headless the machine
// simply runs no faster than the encoder).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "host/record/video_encoder.h"
#include "host/run_failure.h"

namespace lum {

class VideoRecorder {
 public:
  // Opens the file and the encoders at once; throws VideoError. A failure
  // while encoding goes to `failure` at once, if given, so that the run
  // stops at its next wait.
  VideoRecorder(const std::string& path, const VideoFormat& format, const VideoSettings& settings,
                RunFailure* failure = nullptr);
  // Without Finish nothing is left at the target.
  ~VideoRecorder();

  void AddPicture(Frame frame);
  void RepeatPicture();
  void AddSamples(std::vector<float> samples);
  // Waits for the encoder to take everything, ends the file; the first
  // failure of the whole recording, or empty.
  std::string Finish();

 private:
  struct Repeat {};
  using Item = std::variant<Frame, Repeat, std::vector<float>>;
  void Put(Item item);
  void Run();

  VideoEncoder encoder_;
  RunFailure* run_failure_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Item> queue_;  // under lock_
  bool closing_ = false;    // under lock_
  std::string failure_;     // under lock_
  std::thread thread_;
  bool finished_ = false;
};

}  // namespace lum
