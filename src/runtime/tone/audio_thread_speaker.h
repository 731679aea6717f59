#pragma once
// The audio thread's side of a device's speaker. The tick machine writes its events into a
// SpeakerTimeline (attach the timeline to the ToneService as a speaker
// sink); the device's callback calls Render, which takes the events waiting
// and synthesises with the same code as a headless WAV, so with the clock a
// lead ahead it plays the very samples a headless render writes. Render
// never waits and never takes the tick lock.
//
//   ToneService --events--> SpeakerTimeline --> AudioThreadSpeaker::Render (audio thread)
//                                                   |--> SampleTap --> WAV (--wav)
//   TimerThreadClock <-- FramesPlayed() ------------'
#include <atomic>
#include <chrono>
#include <cstdint>

#include "host/audio_position.h"
#include "host/audio_source.h"
#include "runtime/tone/sample_tap.h"
#include "runtime/tone/speaker_synth.h"
#include "runtime/tone/speaker_timeline.h"

namespace lum {

class AudioThreadSpeaker : public AudioSource, public AudioPosition {
 public:
  // sample_rate: the rate the device opened with.
  AudioThreadSpeaker(SpeakerTimeline& timeline, uint32_t sample_rate, float volume);

  // Before the device starts: every sample rendered is also put here.
  void SetTap(SampleTap* tap) { tap_ = tap; }

  // AudioSource, on the audio thread: exactly `frames` mono samples in -1..1.
  void Render(float* out, int frames) override;
  uint32_t SampleRate() const override { return rate_; }
  // Nothing waits in the timeline, and the last blocks were silence.
  bool Quiet() const override;
  // With the device stopped: the position is `frame` from now on, the
  // samples before it were silence (the tap has them as their number).
  void SkipTo(uint64_t frame) override;

  // AudioPosition: the start of the block last rendered plus the time since,
  // never beyond that block's end.
  uint64_t FramesPlayed() const override;

  // Blocks that needed samples the clock had not yet made final.
  uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

 private:
  SpeakerTimeline& timeline_;
  SpeakerSynth synth_;  // the audio thread's alone
  SampleTap* tap_ = nullptr;
  uint32_t rate_;
  std::atomic<uint64_t> block_start_{0};
  std::atomic<uint64_t> block_end_{0};
  std::atomic<int64_t> block_time_ns_{0};
  std::atomic<uint64_t> underruns_{0};
  static constexpr int kQuietBlocks = 3;
  int silent_blocks_ = 0;  // the audio thread's: in a row
  std::atomic<bool> quiet_{false};
};

}  // namespace lum
