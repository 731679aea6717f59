/*
 * Passes pictures and sound from the caller through two bounded queues to two worker threads, each
 * feeding its own side of one encoder. A single mutex guards both queues, the closing flag and the
 * failure text, and is let go while an item is encoded. A failed item empties both queues and ends
 * both workers. Finish joins them before it ends the file, so the encoder then has one user.
 */
#include "host/record/video_recorder.h"

#include <exception>
#include <new>

namespace lum {
namespace {
// Enough to ride over a slow key frame; a frame is a copy of the screen.
constexpr size_t kQueueLimit = 64;
}  // namespace

VideoRecorder::VideoRecorder(const std::string& path, const VideoFormat& format,
                             const VideoSettings& settings, RunFailure* failure)
    : path_(path), encoder_(path, format, settings, failure), run_failure_(failure) {
  try {
    pictures_.thread = std::thread([this] { Run(pictures_); });
    sound_.thread = std::thread([this] { Run(sound_); });
  } catch (const std::exception&) {  // no thread, or no memory for one
    // Joins whichever thread did start: the destructor does not run after a throw here, and
    // destroying a joinable std::thread ends the process.
    Stop(/*drop=*/true);
    throw VideoError(path + ": cannot start the encoders' threads");
  }
}

VideoRecorder::~VideoRecorder() {
  // Never finished (the run did not start, or failed): the encoders stop
  // and the file is left unmade.
  if (!finished_) Stop(/*drop=*/true);
}

// A worker heeds closing_ only once its queue is empty, so without `drop` everything already
// queued is still encoded before the joins return.
void VideoRecorder::Stop(bool drop) {
  {
    std::lock_guard guard(lock_);
    closing_ = true;
    if (drop) {
      pictures_.queue.clear();
      sound_.queue.clear();
    }
  }
  changed_.notify_all();
  if (pictures_.thread.joinable()) pictures_.thread.join();
  if (sound_.thread.joinable()) sound_.thread.join();
}

void VideoRecorder::Put(Lane& lane, Item item) {
  std::unique_lock guard(lock_);
  // A failure must end this wait too: the workers stop taking items then, and a full queue would
  // hold the caller for ever.
  changed_.wait(guard, [&] { return lane.queue.size() < kQueueLimit || !failure_.empty(); });
  if (!failure_.empty() || closing_) return;
  lane.queue.push_back(std::move(item));
  if (lane.queue.size() == 1) changed_.notify_all();
}

void VideoRecorder::AddPicture(Frame frame) {
  Put(pictures_, std::move(frame));
}

void VideoRecorder::RepeatPicture() {
  Put(pictures_, Repeat{});
}

void VideoRecorder::AddSamples(std::vector<float> samples) {
  Put(sound_, std::move(samples));
}

void VideoRecorder::Run(Lane& lane) {
  std::unique_lock guard(lock_);
  for (;;) {
    changed_.wait(guard, [&] { return !lane.queue.empty() || closing_ || !failure_.empty(); });
    if (lane.queue.empty() || !failure_.empty()) break;
    Item item = std::move(lane.queue.front());
    lane.queue.pop_front();
    // Only the step from 64 to 63 can free a waiting caller, so other removals wake nobody.
    if (lane.queue.size() == kQueueLimit - 1) changed_.notify_all();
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
      failed = e.what();  // it names the file
    } catch (const std::bad_alloc&) {
      failed = path_ + ": out of memory";
    }
    if (!failed.empty() && run_failure_) run_failure_->Report(failed);
    guard.lock();
    if (!failed.empty()) {
      // The other worker may have failed while this one was encoding; the earlier text stays.
      if (failure_.empty()) failure_ = failed;
      pictures_.queue.clear();
      sound_.queue.clear();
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
  Stop(/*drop=*/false);
  std::lock_guard guard(lock_);
  if (failure_.empty()) {
    try {
      encoder_.Finish();
    } catch (const VideoError& e) {
      failure_ = e.what();
    } catch (const std::bad_alloc&) {
      failure_ = path_ + ": out of memory";
    }
  }
  return failure_;
}

}  // namespace lum
