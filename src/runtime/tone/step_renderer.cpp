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
inline double* StepRenderer::Window(uint64_t end) {
  const size_t need = static_cast<size_t>(end - next_);
  if (kPad + head_ + need + kPad > pending_.size()) MakeRoom(need);
  used_ = std::max(used_, head_ + need);
  return &pending_[kPad + head_];
}

// Moves what is pending to the front; grows only when that is not room.
void StepRenderer::MakeRoom(size_t need) {
  const auto start = pending_.begin() + kPad;
  const auto head = static_cast<std::ptrdiff_t>(head_), used = static_cast<std::ptrdiff_t>(used_);
  const auto pad = static_cast<std::ptrdiff_t>(kPad);
  std::copy(start + head, start + used, start);
  std::fill(start + (used - head), start + used, 0.0);
  std::copy(levels_.begin() + pad + head, levels_.begin() + pad + used, levels_.begin() + pad);
  used_ -= head_;
  head_ = 0;
  if (kPad + need + kPad > pending_.size()) {
    pending_.resize(std::max(kPad + need + kPad, 2 * pending_.size() + 4096), 0.0);
  }
  levels_.resize(pending_.size());
}

void StepRenderer::AddStep(uint64_t clock, double level) {
  const auto [sample, remainder] = PlaceOfClock(clock, rate_);
  const double fraction = static_cast<double>(remainder) / kInputHz;
  const double delta = level - level_;
  // The window is the kTaps samples before `end`. The new level holds from
  // the sample after the step on, the old one up to it, and the samples
  // either side of the step take the ramp's part of the jump. A step late
  // for its window takes effect at the first sample still to come.
  steady_from_ = sample + kHalf + 1;
  const uint64_t end = std::max(steady_from_, next_);
  double* out = Window(end);
  FillLevel(sample + 1);
  double* levels = &levels_[kPad + head_];
  for (uint64_t n = std::max(sample + 1, next_); n < filled_; ++n) levels[n - next_] += delta;
  level_ = level;
  FillLevel(sample + 2);
  if (sample >= next_) levels[sample - next_] += delta * BandLimitedStep::Ramp(-fraction);
  if (sample + 1 >= next_) {
    levels[sample + 1 - next_] += delta * (BandLimitedStep::Ramp(1 - fraction) - 1);
  }
  if (end >= next_ + kTaps) {
    if (!step_) step_ = &BandLimitedStep::Get();
    step_->Add(out + (end - kTaps - next_), fraction, delta);
  } else if (end > next_) {
    // Part of the window is already played (or before sample 0): only the
    // rest is drawn.
    double taps[kPad + kTaps + kPad] = {};
    BandLimitedStep::Get().Add(taps + kPad, fraction, delta);
    const auto skip = static_cast<size_t>(kTaps - (end - next_));
    for (size_t m = skip; m < kTaps; ++m) out[m - skip] += taps[kPad + m];
  }
}

// The level of the samples from `filled_` to `end` (in the buffer).
void StepRenderer::FillLevel(uint64_t end) {
  double* level = &levels_[kPad + head_];
  for (uint64_t n = filled_; n < end; ++n) level[n - next_] = level_;
  filled_ = std::max(filled_, end);
}

void StepRenderer::Render(float* out, int frames, float gain) {
  // In pieces, so that a long block (of silence, say) needs no more buffer
  // than the steps drawn ahead.
  constexpr int kPiece = 4096;
  for (int done = 0; done < frames; done += kPiece) {
    RenderPiece(out + done, std::min(kPiece, frames - done), gain);
  }
}

void StepRenderer::RenderPiece(float* out, int frames, float gain) {
  const uint64_t end = next_ + static_cast<uint64_t>(frames);
  double* pending = Window(end);
  FillLevel(end);
  const double* level = &levels_[kPad + head_];
  for (int i = 0; i < frames; ++i) {
    out[i] = static_cast<float>(gain * (level[i] + pending[i]));
    pending[i] = 0;
  }
  next_ = end;
  head_ += static_cast<size_t>(frames);
  if (head_ >= used_) head_ = used_ = 0;
}

void StepRenderer::RenderLevel(float* out, int frames, float gain) {
  if (frames <= 0) return;
  Render(out, 1, gain);
  if (used_ > head_) {  // a window still reaches ahead: not steady yet
    Render(out + 1, frames - 1, gain);
    return;
  }
  // Nothing pending: every sample is the level, as Render would make it.
  std::fill(out + 1, out + frames, static_cast<float>(gain * level_));
  next_ += static_cast<uint64_t>(frames - 1);
  filled_ = std::max(filled_, next_);
}

uint64_t StepRenderer::FinalSamplesBefore(uint64_t clock) const {
  const uint64_t sample = FrameAtClock(clock, rate_);
  return sample > kHalf ? sample - kHalf : 0;
}

uint64_t StepRenderer::ClockNeededFor(uint64_t n) const {
  return MulDivCeil(n + kHalf + 1, kInputHz, rate_);
}

}  // namespace lum
