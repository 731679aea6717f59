#include "runtime/tone/tap_recording.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime/tone/speaker_model.h"

namespace lum {
namespace {
constexpr uint64_t kNoEnd = ~uint64_t{0};
}

TapRecording::TapRecording(SampleTap& tap, const SoundFileOptions& files, RunFailure* failure)
    : tap_(tap), writer_(files, failure), rate_(files.sample_rate), failure_(failure) {
  thread_ = std::thread([this] { Run(); });
}

// Not finished: the file is left as it was.
TapRecording::~TapRecording() {
  StopThread();
}

void TapRecording::StopThread() {
  {
    std::lock_guard guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  tap_.Wake();
  if (thread_.joinable()) thread_.join();
}

// Takes what the tap holds, never beyond sample `up_to`. Zeros at the end
// are kept as their number until a sound follows, or the end: a long
// silence costs no memory, and the file's bytes are the same.
bool TapRecording::Drain(uint64_t up_to) {
  std::vector<float> block(4096);
  bool took = false;
  while (Recorded() < up_to) {
    const uint64_t room = std::min<uint64_t>(block.size(), up_to - Recorded());
    const size_t n = tap_.Take(block.data(), room);
    if (n == 0) break;
    took = true;
    size_t sound = n;
    while (sound > 0 && block[sound - 1] == 0.0f) --sound;
    if (sound > 0) {
      WriteSilence();
      writer_.Write(block.data(), sound);
    }
    silence_ += n - sound;
  }
  return took;
}

void TapRecording::WriteSilence() {
  const std::vector<float> zeros(4096, 0.0f);
  while (silence_ > 0) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), silence_));
    writer_.Write(zeros.data(), n);
    silence_ -= n;
  }
}

// Nothing may leave the thread: a fault is a failure of the run. With
// nothing to take it sleeps until the device plays again.
void TapRecording::Run() {
  try {
    std::unique_lock guard(lock_);
    while (!quit_) {
      guard.unlock();
      const bool took = Drain(kNoEnd);
      if (took) writer_.Flush();
      if (!took) tap_.WaitForMore();
      guard.lock();
      if (took) wake_.wait_for(guard, std::chrono::milliseconds(200), [&] { return quit_; });
    }
  } catch (const std::exception& e) {
    if (failure_) failure_->ReportFault(writer_.name().c_str(), e);
    writer_.Abandon();
  }
}

void TapRecording::OnEnd(uint64_t tick) {
  // The first end holds; a later call does not move the tick.
  if (!ended_) end_tick_ = tick;
  ended_ = true;
}

void TapRecording::Finish() {
  if (!ended_ || finished_) return;
  finished_ = true;
  StopThread();
  const uint64_t end = FirstFrameOfTick(end_tick_, rate_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (tap_.offered() < end && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Drain(end);
  if (Recorded() < end) silence_ += end - Recorded();
  WriteSilence();
  writer_.Close();
}

}  // namespace lum
