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
  if (thread_.joinable()) thread_.join();
}

// Takes what the tap holds, never beyond sample `up_to`.
void TapRecording::Drain(uint64_t up_to) {
  std::vector<float> block(4096);
  while (writer_.samples_written() < up_to) {
    const uint64_t room = std::min<uint64_t>(block.size(), up_to - writer_.samples_written());
    const size_t n = tap_.Take(block.data(), room);
    if (n == 0) return;
    writer_.Write(block.data(), n);
  }
}

// Nothing may leave the thread: a fault is a failure of the run.
void TapRecording::Run() {
  try {
    std::unique_lock guard(lock_);
    while (!quit_) {
      guard.unlock();
      Drain(kNoEnd);
      writer_.Flush();
      guard.lock();
      wake_.wait_for(guard, std::chrono::milliseconds(200), [&] { return quit_; });
    }
  } catch (const std::exception& e) {
    if (failure_) failure_->ReportFault(writer_.name().c_str(), e);
    writer_.Abandon();
  }
}

void TapRecording::OnEnd(uint64_t tick) {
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
  const std::vector<float> silence(4096, 0.0f);
  while (writer_.samples_written() < end) {
    writer_.Write(silence.data(),
                  std::min<uint64_t>(silence.size(), end - writer_.samples_written()));
  }
  writer_.Close();
}

}  // namespace lum
