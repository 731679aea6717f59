#include "runtime/tone/step_renderer.h"

#include <algorithm>

#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/speaker_model.h"

namespace lum {
namespace {
constexpr int kHalf = BandLimitedStep::kHalfWidth;
constexpr int kTaps = BandLimitedStep::kTaps;
constexpr size_t kPad = BandLimitedStep::kPadding;
}  // namespace

// The buffer: kPad zeros, the samples from next_ on at head_, kPad zeros.
double* StepRenderer::Window(uint64_t end) {
  const size_t need = static_cast<size_t>(end - next_);
  if (kPad + head_ + need + kPad > pending_.size()) {
    // Move what is pending to the front; grow only when that is not room.
    const auto start = pending_.begin() + kPad;
    std::copy(start + head_, start + used_, start);
    std::fill(start + (used_ - head_), start + used_, 0.0);
    used_ -= head_;
    head_ = 0;
    if (kPad + need + kPad > pending_.size()) {
      pending_.resize(std::max(kPad + need + kPad, 2 * pending_.size() + 4096), 0.0);
    }
  }
  used_ = std::max(used_, head_ + need);
  return &pending_[kPad + head_];
}

void StepRenderer::AddStep(uint64_t clock, double level) {
  uint64_t sample, remainder;
  if (clock <= UINT64_MAX / rate_) {  // the first 3,000 years at 192 kHz
    sample = clock * rate_ / kInputHz;
    remainder = clock * rate_ % kInputHz;
  } else {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(clock) * rate_;
    sample = static_cast<uint64_t>(scaled / kInputHz);
    remainder = static_cast<uint64_t>(scaled % kInputHz);
  }
  const double fraction = static_cast<double>(remainder) / kInputHz;
  const double delta = level - last_level_;
  last_level_ = level;
  // The window is the kTaps samples before `end`; the level holds from
  // `end` on.
  const uint64_t end = sample + kHalf + 1;
  levels_.push_back({end, level});
  if (end <= next_) return;
  if (end >= next_ + kTaps) {
    BandLimitedStep::Get().Add(Window(end) + (end - kTaps - next_), fraction, delta);
  } else {
    // Part of the window is already played (or before sample 0): only the
    // rest is drawn.
    double taps[kPad + kTaps + kPad] = {};
    BandLimitedStep::Get().Add(taps + kPad, fraction, delta);
    double* out = Window(end);
    const auto skip = static_cast<size_t>(kTaps - (end - next_));
    for (size_t m = skip; m < kTaps; ++m) out[m - skip] += taps[kPad + m];
  }
}

void StepRenderer::Render(float* out, int frames, float gain) {
  if (frames <= 0) return;
  const uint64_t end = next_ + static_cast<uint64_t>(frames);
  double* pending = Window(end);
  int i = 0;
  while (next_ < end) {
    while (!levels_.empty() && levels_.front().sample <= next_) {
      level_ = levels_.front().level;
      levels_.pop_front();
    }
    // Up to the next change of level, the level plus what is pending.
    const uint64_t stop = levels_.empty() ? end : std::min(end, levels_.front().sample);
    const int span = static_cast<int>(stop - next_);
    const double level = level_;
    for (int k = 0; k < span; ++k) {
      out[i + k] = static_cast<float>(gain * (level + pending[i + k]));
      pending[i + k] = 0;
    }
    i += span;
    next_ = stop;
  }
  head_ += static_cast<size_t>(frames);
  if (head_ >= used_) head_ = used_ = 0;
}

uint64_t StepRenderer::FinalSamplesBefore(uint64_t clock) const {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(clock) * rate_;
  const uint64_t sample = static_cast<uint64_t>(scaled / kInputHz);
  return sample > kHalf ? sample - kHalf : 0;
}

uint64_t StepRenderer::ClockNeededFor(uint64_t n) const {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(n + kHalf + 1) * kInputHz;
  return static_cast<uint64_t>((scaled + rate_ - 1) / rate_);
}

}  // namespace lum
