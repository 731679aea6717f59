#include "host/web/audio_ring.h"

#include <algorithm>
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
  // The run before may have stopped in the middle of a sound.
  sound_end_.store(base, std::memory_order_release);
}

void AudioRing::StartPump(AudioSource* source) {
  std::lock_guard guard(lock_);
  if (thread_.joinable()) return;
  quit_ = false;
  source_ = source;
  // A suspension from a run before counts from now.
  suspended_at_ = std::chrono::steady_clock::now();
  suspended_taken_ = 0;
  thread_ = std::thread([this] { Pump(); });
}

void AudioRing::Suspend() {
  {
    std::lock_guard guard(lock_);
    suspended_at_ = std::chrono::steady_clock::now();
    suspended_taken_ = 0;
    wants_sound_.store(false, std::memory_order_release);
    layout_.pump_takes.store(1, std::memory_order_release);
    nudged_ = true;
  }
  wake_.notify_all();
}

void AudioRing::Nudge() {
  {
    std::lock_guard guard(lock_);
    nudged_ = true;
  }
  wake_.notify_all();
}

void AudioRing::Sleep() {
  asleep_.store(true, std::memory_order_release);
}

void AudioRing::Wake(uint64_t frame, const std::function<void()>& skip) {
  {
    std::lock_guard guard(lock_);  // the pump waits
    skip();
    // The frames still in the ring (silence) and the ones slept through
    // count as taken; the next one made is `frame` (or the next the sound
    // makes, after a short sleep).
    const uint64_t base = base_.load(std::memory_order_relaxed);
    uint64_t written = written_.load(std::memory_order_relaxed);
    written += std::max(frame, written - base) - (written - base);
    written_.store(written, std::memory_order_release);
    layout_.written.store(static_cast<uint32_t>(written), std::memory_order_release);
    uint32_t taken = layout_.taken.load(std::memory_order_acquire);
    while (!layout_.taken.compare_exchange_weak(taken, static_cast<uint32_t>(written),
                                                std::memory_order_acq_rel)) {
    }
    // A suspension of the page's sound counts from now.
    suspended_at_ = std::chrono::steady_clock::now();
    suspended_taken_ = 0;
    asleep_.store(false, std::memory_order_release);
    nudged_ = true;
  }
  wake_.notify_all();
}

bool AudioRing::Quiet(uint64_t frames) const {
  if (asleep_.load(std::memory_order_acquire)) return true;
  const uint64_t end = sound_end_.load(std::memory_order_acquire);
  const uint64_t written = written_.load(std::memory_order_acquire);
  return written >= end && written - end >= frames;
}

bool AudioRing::TakeDueFrames() {
  using std::chrono::nanoseconds;
  const auto ns = static_cast<uint64_t>(
      std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - suspended_at_)
          .count());
  constexpr uint64_t kSecond_ns = 1'000'000'000;
  const uint64_t due = ns / kSecond_ns * rate_ + ns % kSecond_ns * rate_ / kSecond_ns;
  if (due <= suspended_taken_) return false;
  const uint64_t written = written_.load(std::memory_order_relaxed);
  uint32_t taken = layout_.taken.load(std::memory_order_acquire);
  const uint64_t from =
      written - static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(written) - taken));
  uint64_t count = std::min(due - suspended_taken_, written - from);
  uint64_t silent = 0;
  while (silent < count && samples_[(from + silent) % kCapacity] == 0.0f) ++silent;
  if (silent < count) {
    // A sound to be heard: the worklet is to play it, from its first sample.
    layout_.pump_takes.store(0, std::memory_order_release);
    wants_sound_.store(true, std::memory_order_release);
    count = silent;
  }
  if (count == 0) return false;
  // Fails when the worklet took frames meanwhile: it plays again.
  if (!layout_.taken.compare_exchange_strong(taken, static_cast<uint32_t>(taken + count),
                                             std::memory_order_acq_rel)) {
    return false;
  }
  suspended_taken_ += count;
  return layout_.pump_takes.load(std::memory_order_acquire) != 0;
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
    do {
      uint64_t written = written_.load(std::memory_order_relaxed);
      while (written - Taken() + kBlock <= kFill) {
        source_->Render(block.data(), kBlock);
        for (int i = 0; i < kBlock; ++i) {
          samples_[(written + i) % kCapacity] = block[i];
          if (block[i] != 0.0f) sound_end_.store(written + i + 1, std::memory_order_release);
        }
        written += kBlock;
        written_.store(written, std::memory_order_release);
        layout_.written.store(static_cast<uint32_t>(written), std::memory_order_release);
      }
    } while (layout_.pump_takes.load(std::memory_order_acquire) != 0 &&
             !asleep_.load(std::memory_order_acquire) && TakeDueFrames());
    if (asleep_.load(std::memory_order_acquire)) {
      // Until the machine wakes: nothing to make, nothing to take.
      wake_.wait(guard, [&] { return quit_ || !asleep_.load(std::memory_order_acquire); });
      continue;
    }
    // Half the fill: the worklet takes 128 frames at a time, and the other
    // half is there for a browser that asks for several blocks at once.
    // Suspended, the machine waits for a key: a fifth of a second (a key
    // nudges the pump at once).
    const bool taking = layout_.pump_takes.load(std::memory_order_acquire) != 0;
    const auto wait = taking ? std::chrono::microseconds(kSuspendedWait_us)
                             : std::chrono::microseconds(kFill * 500'000ull / rate_);
    wake_.wait_for(guard, wait, [&] { return quit_ || nudged_; });
    nudged_ = false;
  }
}

}  // namespace lum
