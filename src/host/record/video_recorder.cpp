/*
 * Feeds a video encoder from a bounded queue on a worker thread. Callers add items through Put,
 * and Run takes them out in order and encodes them with the lock released. One condition variable
 * serves both sides: the worker waits for items, callers for room. After the worker is joined,
 * Finish uses the encoder on the caller's thread.
 */
#include "host/record/video_recorder.h"

namespace lum {
namespace {
// Enough to ride over a slow key frame; a frame is a copy of the screen.
constexpr size_t kQueueLimit = 64;
}  // namespace

VideoRecorder::VideoRecorder(const std::string& path, const VideoFormat& format,
                             const VideoSettings& settings, RunFailure* failure)
    : encoder_(path, format, settings), run_failure_(failure) {
  // Started last, when all the members Run uses exist.
  thread_ = std::thread([this] { Run(); });
}

VideoRecorder::~VideoRecorder() {
  if (finished_) return;
  // Never finished (the run did not start): the encoder stops and the file
  // is left unmade.
  {
    std::lock_guard guard(lock_);
    closing_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void VideoRecorder::Put(Item item) {
  std::unique_lock guard(lock_);
  // A failure also ends the wait, as the worker is gone then and would never make room.
  changed_.wait(guard, [&] { return queue_.size() < kQueueLimit || !failure_.empty(); });
  if (!failure_.empty() || closing_) return;
  queue_.push_back(std::move(item));
  // The worker sleeps only on an empty queue, so only the first item has to wake it.
  if (queue_.size() == 1) changed_.notify_all();
}

void VideoRecorder::AddPicture(Frame frame) {
  Put(std::move(frame));
}

void VideoRecorder::RepeatPicture() {
  Put(Repeat{});
}

void VideoRecorder::AddSamples(std::vector<float> samples) {
  Put(std::move(samples));
}

void VideoRecorder::Run() {
  std::unique_lock guard(lock_);
  for (;;) {
    changed_.wait(guard, [&] { return !queue_.empty() || closing_; });
    // Closing alone does not end the loop: items still queued are encoded first.
    if (queue_.empty()) break;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    // Going from 64 to 63 is the one step that can free a waiting caller.
    if (queue_.size() == kQueueLimit - 1) changed_.notify_all();
    guard.unlock();
    std::string failed;
    try {
      if (auto* frame = std::get_if<Frame>(&item)) {
        encoder_.AddPicture(*frame);
      } else if (std::holds_alternative<Repeat>(item)) {
        encoder_.RepeatPicture();
      } else {
        const auto& block = std::get<std::vector<float>>(item);
        encoder_.AddSamples(block.data(), block.size());
      }
    } catch (const VideoError& e) {
      failed = e.what();
    }
    if (!failed.empty() && run_failure_) run_failure_->Report(failed);  // it names the file
    guard.lock();
    if (!failed.empty()) {
      failure_ = failed;
      queue_.clear();
      changed_.notify_all();
      return;
    }
  }
}

std::string VideoRecorder::Finish() {
  if (finished_) {
    std::lock_guard guard(lock_);
    return failure_;
  }
  finished_ = true;
  {
    std::lock_guard guard(lock_);
    closing_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  std::lock_guard guard(lock_);
  if (failure_.empty()) {
    try {
      encoder_.Finish();
    } catch (const VideoError& e) {
      failure_ = e.what();
    }
  }
  return failure_;
}

}  // namespace lum
