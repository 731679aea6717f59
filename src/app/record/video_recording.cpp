#include "app/record/video_recording.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/machine_time.h"

namespace lum {

VideoRecording::VideoRecording(const std::string& path, const VideoSettings& settings, float volume,
                               const FrameSource& screen, bool dithered, RunFailure* failure)
    : path_(path),
      fps_(settings.fps),
      screen_(screen),
      synth_(settings.sample_rate, volume),
      block_(4096) {
  const auto format = VideoFormatOf(path);
  if (!format) throw std::runtime_error("--video " + path + ": not a .mp4, .webm or .mkv file");
  failure_ = failure;
  quantize_ = dithered && format->lossless;
  try {
    recorder_.emplace(path, *format, settings, failure);
  } catch (const VideoError& e) {
    throw std::runtime_error(std::string("cannot write the video ") + e.what());
  }
}

void VideoRecording::Samples(uint64_t frames) {
  while (frames > 0) {
    const int n = static_cast<int>(std::min<uint64_t>(frames, block_.size()));
    synth_.Render(block_.data(), n);
    if (quantize_) {
      // Back to float exactly: the encoder's rounding gives these samples.
      pcm_.resize(static_cast<size_t>(n));
      dither_.Convert(block_.data(), pcm_.size(), pcm_.data());
      for (int i = 0; i < n; ++i) block_[i] = static_cast<float>(pcm_[i]) / 32767.0f;
    }
    pending_.insert(pending_.end(), block_.data(), block_.data() + n);
    frames -= n;
  }
}

void VideoRecording::PassSamples() {
  if (pending_.empty()) return;
  recorder_->AddSamples(std::move(pending_));
  pending_.clear();
}

void VideoRecording::Picture() {
  // The samples go with the pictures, a few at a time: the encoder's
  // thread is woken once a picture, not once a tick.
  PassSamples();
  // The screen changes on the program thread between waits; a copy is made
  // only when it did.
  const uint64_t version = screen_.FrameVersion();
  if (pictures_ > 0 && version == shown_version_) {
    recorder_->RepeatPicture();
  } else {
    Frame frame;
    screen_.CopyFrame(frame);
    shown_version_ = frame.version;
    recorder_->AddPicture(std::move(frame));
  }
  ++pictures_;
}

void VideoRecording::PicturesBefore(uint64_t clock) {
  while (pictures_ * kInputHz < clock * static_cast<uint64_t>(fps_)) Picture();
}

void VideoRecording::OnTick(uint64_t tick) {
  if (ended_) return;
  synth_.KnowThrough(tick);
  Samples(synth_.FinalFrames());
  PicturesBefore(ClocksOfTick(tick));
}

void VideoRecording::OnEnd(uint64_t tick) {
  if (ended_) return;
  ended_ = true;
  // The file ends where the WAV ends: at the sample of the last tick, with
  // every picture whose time lies before it.
  const uint64_t end = synth_.SampleOfTick(tick);
  if (end > synth_.next_sample()) Samples(end - synth_.next_sample());
  const uint64_t rate = synth_.sample_rate();
  while (pictures_ * rate < end * static_cast<uint64_t>(fps_)) Picture();
  if (pictures_ == 0) Picture();  // a run that ended at once still shows its screen
  PassSamples();
}

void VideoRecording::Finish() {
  if (finished_) return;
  finished_ = true;
  // A run that failed (here or at another output) leaves the target as it
  // was: the recorder let go unfinished makes no file.
  if (failure_ && failure_->failed()) {
    recorder_.reset();
    return;
  }
  const std::string failure = recorder_->Finish();
  if (failure.empty()) return;
  if (failure_) {
    failure_->Report(failure);  // it names the file
  } else {
    std::fprintf(stderr, "luminota: the video %s was not written: %s\n", path_.c_str(),
                 failure.c_str());
  }
}

}  // namespace lum
