#pragma once
// A video encoded on threads of its own, so the machine's tick path only
// copies: the pictures go to one thread and the sound to another, each in
// its order, and the two encoders work side by side. A full queue makes the
// caller wait (headless the machine simply runs no faster than the
// encoders).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "host/record/video_encoder.h"
#include "output/run_failure.h"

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
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  void AddPicture(Frame frame);
  void RepeatPicture();
  void AddSamples(std::vector<float> samples);
  // Waits for the encoders to take everything, ends the file; the first
  // failure of the whole recording, or empty.
  std::string Finish();

 private:
  struct Repeat {};
  using Item = std::variant<Frame, Repeat, std::vector<float>>;
  struct Lane {
    std::deque<Item> queue;  // under lock_
    std::thread thread;
  };
  void Put(Lane& lane, Item item);
  void Run(Lane& lane);
  void Stop(bool drop);

  std::string path_;
  VideoEncoder encoder_;
  RunFailure* run_failure_;
  std::mutex lock_;
  std::condition_variable changed_;
  Lane pictures_, sound_;
  bool closing_ = false;  // under lock_
  std::string failure_;   // under lock_
  bool finished_ = false;
};

}  // namespace lum
