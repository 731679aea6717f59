#pragma once
// The sound's way to the page: a ring of samples in the machine's memory,
// filled by a pump thread from an AudioSource and emptied by the page's
// AudioWorklet, which counts what it has taken in shared memory. What the
// worklet has taken is the AudioPosition the ticks are paced on, as the
// window paces them on the audio device.
//
//   AudioThreadSpeaker --Render--> pump thread --ring--> AudioWorklet --> speakers
//   TimerThreadClock <-- FramesPlayed() (frames the worklet took) --'
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio_position.h"
#include "host/audio_source.h"

namespace lum {

// What the worklet reads and writes, as 32-bit words from `this`:
//   [0] frames written (pump), [1] frames taken (worklet), [2] capacity,
//   [3] the address of the samples. The counts wrap at 2^32; the capacity
//   is a power of two, so a count modulo the capacity is its place.
struct RingLayout {
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> taken{0};
  uint32_t capacity = 0;
  uint32_t samples_address = 0;
};

class AudioRing : public AudioPosition {
 public:
  static constexpr uint32_t kCapacity = 8192;
  static constexpr int kBlock = 256;       // frames rendered at a time
  static constexpr uint32_t kFill = 2048;  // frames kept ahead of the worklet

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

  // AudioPosition: frames of this run the worklet has taken.
  uint32_t SampleRate() const override { return rate_; }
  uint64_t FramesPlayed() const override;

  // The lead the ticks keep ahead of the position: the fill, a block in the
  // making and one to spare.
  static constexpr uint32_t LeadFrames() { return kFill + 2 * kBlock + 64; }

 private:
  void Pump();
  uint64_t Taken() const;  // since the page started

  RingLayout layout_;
  std::vector<float> samples_;
  const uint32_t rate_;
  std::atomic<uint64_t> written_{0};  // since the page started
  std::atomic<uint64_t> base_{0};
  AudioSource* source_ = nullptr;
  std::mutex lock_;
  std::condition_variable wake_;
  bool quit_ = false;  // under lock_
  std::thread thread_;
};

}  // namespace lum
