#include "runtime/tone/audio_thread_speaker.h"

#include <algorithm>

namespace lum {
namespace {

int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

AudioThreadSpeaker::AudioThreadSpeaker(SpeakerTimeline& timeline, uint32_t sample_rate,
                                       float volume)
    : timeline_(timeline), synth_(sample_rate, volume), rate_(sample_rate) {}

void AudioThreadSpeaker::Render(float* out, int frames) {
  // Not quiet while events may be taken and not yet played.
  quiet_.store(false, std::memory_order_release);
  const uint64_t known = timeline_.Drain([&](const SpeakerEvent& e) { synth_.Apply(e); });
  synth_.KnowThrough(known);
  if (synth_.FinalFrames() < static_cast<uint64_t>(frames)) {
    underruns_.fetch_add(1, std::memory_order_relaxed);
  }
  const uint64_t start = synth_.next_sample();
  synth_.Render(out, frames);
  if (tap_) tap_->Put(out, frames);
  block_time_ns_.store(SteadyNanoseconds(), std::memory_order_relaxed);
  block_start_.store(start, std::memory_order_relaxed);
  block_end_.store(start + frames, std::memory_order_release);
  // Quiet after a few blocks of silence only: what is skipped goes to the
  // tap as zeros, and the device has played out the blocks before. The
  // samples are looked at only while the speaker is steady.
  const bool silent =
      synth_.Quiet() && std::all_of(out, out + frames, [](float s) { return s == 0.0f; });
  silent_blocks_ = silent ? silent_blocks_ + 1 : 0;
  quiet_.store(synth_.Quiet() && silent_blocks_ >= kQuietBlocks, std::memory_order_release);
}

bool AudioThreadSpeaker::Quiet() const {
  // The timeline first: an event taken since has made quiet_ false.
  return timeline_.Empty() && quiet_.load(std::memory_order_acquire);
}

void AudioThreadSpeaker::SkipTo(uint64_t frame) {
  const uint64_t from = synth_.next_sample();
  if (frame > from && quiet_.load(std::memory_order_acquire) && synth_.Quiet()) {
    synth_.SkipTo(frame);
    if (tap_) tap_->PutSilence(frame - from);
  }
  const uint64_t at = synth_.next_sample();
  block_time_ns_.store(SteadyNanoseconds(), std::memory_order_relaxed);
  block_start_.store(at, std::memory_order_relaxed);
  block_end_.store(at, std::memory_order_release);
}

uint64_t AudioThreadSpeaker::FramesPlayed() const {
  const uint64_t end = block_end_.load(std::memory_order_acquire);
  const uint64_t start = block_start_.load(std::memory_order_relaxed);
  const int64_t since_ns = SteadyNanoseconds() - block_time_ns_.load(std::memory_order_relaxed);
  if (end == 0 || since_ns < 0) return start;
  // At 48,000 a second, 5 ms into a block starting at 9,600 gives 9,600 + 240 = 9,840.
  const uint64_t played = start + static_cast<uint64_t>(since_ns) * rate_ / 1'000'000'000;
  return std::min(std::max(played, start), end);
}

}  // namespace lum
