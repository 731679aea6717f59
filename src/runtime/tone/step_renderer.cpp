#include "runtime/tone/step_renderer.h"

#include <algorithm>

#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/speaker_model.h"

namespace lum {
namespace {
constexpr int kHalf = BandLimitedStep::kHalfWidth;
}

void StepRenderer::AddStep(uint64_t clock, double level) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(clock) * rate_;
  const uint64_t sample = static_cast<uint64_t>(scaled / kInputHz);
  const double fraction = static_cast<double>(static_cast<uint64_t>(scaled % kInputHz)) / kInputHz;
  steps_.push_back({sample, fraction, level - last_level_, level});
  last_level_ = level;
}

double StepRenderer::Sample(uint64_t n) {
  const BandLimitedStep& step = BandLimitedStep::Get();
  // Steps a whole half-width behind are fully in the level.
  while (!steps_.empty() &&
         n >= steps_.front().sample + kHalf + (steps_.front().fraction > 0 ? 1 : 0)) {
    level_ = steps_.front().level;
    steps_.pop_front();
  }
  double value = level_;
  for (const Step& s : steps_) {
    if (s.sample >= n + kHalf) break;
    const double x = static_cast<double>(static_cast<int64_t>(n - s.sample)) - s.fraction;
    value += s.delta * step(x);
  }
  return value;
}

void StepRenderer::Render(float* out, int frames, float gain) {
  for (int i = 0; i < frames; ++i) out[i] = static_cast<float>(gain * Sample(next_++));
}

void StepRenderer::RenderLevel(float* out, int frames, float gain) {
  if (frames <= 0) return;
  Render(out, 1, gain);
  std::fill(out + 1, out + frames, out[0]);
  next_ += static_cast<uint64_t>(frames - 1);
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
