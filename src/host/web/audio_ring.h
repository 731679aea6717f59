#pragma once
// The sound's way to the page: a ring of samples in the machine's memory,
// filled by a pump thread from an AudioSource and emptied by the page's
// AudioWorklet, which counts what it has taken in shared memory. What the
// worklet has taken is the AudioPosition the ticks are paced on, as the
// window paces them on the audio device.
//
//   AudioThreadSpeaker --Render--> pump thread --ring--> AudioWorklet --> speakers
//   TimerThreadClock <-- FramesPlayed() (frames the worklet took) --'
//
// While the machine sleeps (the program waits for a key and nothing
// sounds) the pump sleeps too, and the machine's time follows the steady
// clock; woken, the ring goes on from the frame it is given, the silence
// between counted as taken. While the page has suspended its sound and the
// machine is awake, the pump takes the frames itself at the steady clock's
// pace, so the position, and with it the machine's time, goes on as if the
// worklet played them. It takes only silence: at the first sample that is
// not, it stops and asks for the sound back (WantsSound).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio_position.h"
#include "host/audio_source.h"

namespace lum {

// What the worklet reads and writes, as 32-bit words from `this`:
//   [0] frames written (pump), [1] frames taken (worklet), [2] capacity,
//   [3] the address of the samples, [4] 1 while the pump takes the frames
//   (the worklet sets it to 0 as it plays again). The counts wrap at 2^32;
//   the capacity is a power of two, so a count modulo the capacity is its
//   place. Both takers advance [1] by compare-and-swap only.
struct RingLayout {
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> taken{0};
  uint32_t capacity = 0;
  uint32_t samples_address = 0;
  std::atomic<uint32_t> pump_takes{0};
};

class AudioRing : public AudioPosition {
 public:
  static constexpr uint32_t kCapacity = 8192;
  static constexpr int kBlock = 256;                     // frames rendered at a time
  static constexpr uint32_t kFill = 2048;                // frames kept ahead of the worklet
  static constexpr int64_t kSuspendedWait_us = 200'000;  // the pump's sleep while suspended

  explicit AudioRing(uint32_t sample_rate);
  ~AudioRing() override;
  AudioRing(const AudioRing&) = delete;
  AudioRing& operator=(const AudioRing&) = delete;

  const RingLayout* layout() const { return &layout_; }

  // Begins a run: its frame 0 is the next frame the worklet takes.
  void BeginRun();
  // Starts the pump, which keeps kFill frames of `source` ahead of the
  // worklet.
  void StartPump(AudioSource* source);
  // Ends the pump (before the source goes away); what is in the ring plays.
  void Stop();
  // Frames the worklet had taken when the run started.
  uint64_t run_base() const { return base_.load(std::memory_order_acquire); }

  // --- the page's thread ---
  // The page's sound is suspended: from now on the pump takes the frames,
  // one per 1/rate s of the steady clock, until the worklet plays again.
  void Suspend();
  // Wakes the pump now (a key came: the machine's time is wanted).
  void Nudge();
  // The last `frames` frames made were silence, or the machine sleeps.
  bool Quiet(uint64_t frames) const;

  // --- the timer thread ---
  // The machine sleeps: the pump makes no more frames until Wake.
  void Sleep();
  // Awake again: the pump goes on, and the position is `frame` from now on
  // (the frames between, silence, count as taken). `skip` brings the sound
  // to `frame` first, under the lock the pump renders under: a pump still
  // filling when the machine fell asleep is done.
  void Wake(uint64_t frame, const std::function<void()>& skip);
  // The pump met a sound while it took the frames: the page's sound is
  // wanted back. Cleared by Suspend.
  bool WantsSound() const { return wants_sound_.load(std::memory_order_acquire); }

  // AudioPosition: frames of this run the worklet has taken.
  uint32_t SampleRate() const override { return rate_; }
  uint64_t FramesPlayed() const override;

  // The lead the ticks keep ahead of the position: the fill, a block in the
  // making and one to spare.
  static constexpr uint32_t LeadFrames() { return kFill + 2 * kBlock + 64; }

 private:
  void Pump();
  uint64_t Taken() const;  // since the page started
  // While suspended: takes the frames due by the steady clock, as long as
  // they are silence and the worklet has not taken over; true while more
  // may be due than the ring held. lock_ held.
  bool TakeDueFrames();

  RingLayout layout_;
  std::vector<float> samples_;
  const uint32_t rate_;
  std::atomic<uint64_t> written_{0};  // since the page started
  std::atomic<uint64_t> base_{0};
  std::atomic<uint64_t> sound_end_{0};  // since the page started: after the last sample not 0
  std::atomic<bool> wants_sound_{false};
  std::chrono::steady_clock::time_point suspended_at_;  // under lock_
  uint64_t suspended_taken_ = 0;                        // under lock_: frames taken since then
  AudioSource* source_ = nullptr;
  std::mutex lock_;
  std::condition_variable wake_;
  bool quit_ = false;    // under lock_
  bool nudged_ = false;  // under lock_
  std::atomic<bool> asleep_{false};
  std::thread thread_;
};

}  // namespace lum
