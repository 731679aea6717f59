#include "host/web/audio_ring.h"

#include <chrono>

namespace lum {

AudioRing::AudioRing(uint32_t sample_rate) : samples_(kCapacity), rate_(sample_rate) {
  layout_.capacity = kCapacity;
  layout_.samples_address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(samples_.data()));
}

AudioRing::~AudioRing() {
  Stop();
}

uint64_t AudioRing::Taken() const {
  // The two counts are never 2^31 apart, so their 32-bit difference, signed,
  // is exact whichever was read first.
  const uint64_t written = written_.load(std::memory_order_acquire);
  const uint32_t taken = layout_.taken.load(std::memory_order_acquire);
  const auto ahead = static_cast<int32_t>(static_cast<uint32_t>(written) - taken);
  return written - static_cast<int64_t>(ahead);
}

uint64_t AudioRing::FramesPlayed() const {
  return Taken() - base_.load(std::memory_order_acquire);
}

void AudioRing::BeginRun() {
  Stop();
  // What a run before left in the ring plays out first (the worklet may be
  // taking it right now); a suspended page never takes it, so not for long.
  for (int i = 0; i < 20 && Taken() != written_.load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard guard(lock_);
  const uint64_t base = Taken();
  written_.store(base, std::memory_order_release);
  layout_.written.store(static_cast<uint32_t>(base), std::memory_order_release);
  base_.store(base, std::memory_order_release);
}

void AudioRing::StartPump(AudioSource* source) {
  std::lock_guard guard(lock_);
  if (thread_.joinable()) return;
  quit_ = false;
  source_ = source;
  thread_ = std::thread([this] { Pump(); });
}

void AudioRing::Stop() {
  {
    std::lock_guard guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AudioRing::Pump() {
  std::vector<float> block(kBlock);
  std::unique_lock guard(lock_);
  while (!quit_) {
    uint64_t written = written_.load(std::memory_order_relaxed);
    while (written - Taken() + kBlock <= kFill) {
      source_->Render(block.data(), kBlock);
      for (int i = 0; i < kBlock; ++i) samples_[(written + i) % kCapacity] = block[i];
      written += kBlock;
      written_.store(written, std::memory_order_release);
      layout_.written.store(static_cast<uint32_t>(written), std::memory_order_release);
    }
    // Half the fill: the worklet takes 128 frames at a time, and the other
    // half is there for a browser that asks for several blocks at once.
    wake_.wait_for(guard, std::chrono::microseconds(kFill * 500'000ull / rate_),
                   [&] { return quit_; });
  }
}

}  // namespace lum
