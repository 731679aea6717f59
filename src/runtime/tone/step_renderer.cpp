#include "runtime/tone/step_renderer.h"

#include <algorithm>

#include "host/machine_time.h"
#include "runtime/tone/band_limited_step.h"
#include "runtime/tone/square_series.h"
#include "runtime/tone/wide_vectors.h"

namespace lum {
namespace {
constexpr int kHalf = BandLimitedStep::kHalfWidth;
constexpr int kTaps = BandLimitedStep::kTaps;
constexpr size_t kPad = BandLimitedStep::kPadding;
// Edges of a square within this many samples of its start or its end are
// drawn: every sample whose window reaches past the square sees all the
// edges in its own window drawn.
constexpr uint64_t kDrawnReach = 2 * kHalf + 4;
// The series made are kept for squares of the same divisor to come.
constexpr size_t kSeriesKept = 64;

// Each sample its level plus what the drawn edges left for it, times gain;
// the buffer cleared behind. Built for wider vectors too (the same sums).
LUM_WIDE_VECTORS
void Settle(const double* level, double* pending, int frames, float gain, float* out) {
  for (int i = 0; i < frames; ++i) {
    out[i] = static_cast<float>(gain * (level[i] + pending[i]));
    pending[i] = 0;
  }
}

}  // namespace

StepRenderer::~StepRenderer() = default;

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
    if (!step_) step_ = &BandLimitedStep::Get(rate_);
    step_->Add(out + (end - kTaps - next_), fraction, delta);
  } else if (end > next_) {
    // Part of the window is already played (or before sample 0): only the
    // rest is drawn.
    double taps[kPad + kTaps + kPad] = {};
    BandLimitedStep::Get(rate_).Add(taps + kPad, fraction, delta);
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
  Settle(&levels_[kPad + head_], pending, frames, gain, out);
  // What the drawn edges give there is not all of it: the square's own.
  for (Square& s : squares_) {
    const uint64_t from = std::max(s.from, next_), to = std::min(s.to, end);
    if (from < to)
      s.series->Render(s.rising, from, static_cast<int>(to - from), gain, out + (from - next_),
                       s.last);
  }
  next_ = end;
  head_ += static_cast<size_t>(frames);
  if (head_ >= used_) head_ = used_ = 0;
  while (!squares_.empty() && !squares_.front().open && squares_.front().to <= next_) {
    squares_.pop_front();
  }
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

float StepRenderer::SkipLevel(uint64_t frames, float gain) {
  next_ += frames;
  filled_ = std::max(filled_, next_);
  head_ = used_ = 0;
  return static_cast<float>(gain * level_);
}

uint64_t StepRenderer::steady_from() const {
  return !squares_.empty() && squares_.back().open ? UINT64_MAX : steady_from_;
}

bool StepRenderer::TakesSquare(uint16_t divisor) const {
  return whole_squares_ && SquareSeries::Suits(divisor, rate_);
}

std::shared_ptr<const SquareSeries> StepRenderer::SeriesFor(const SquareStart& square) {
  for (const auto& s : made_) {
    if (s->divisor() == square.divisor && s->high() == square.high && s->low() == square.low)
      return s;
  }
  if (made_.size() == kSeriesKept) made_.erase(made_.begin());
  made_.push_back(std::make_shared<const SquareSeries>(BandLimitedStep::Get(rate_), square.divisor,
                                                       rate_, square.high, square.low));
  return made_.back();
}

void StepRenderer::BeginSquare(const SquareStart& square) {
  Square s;
  s.series = SeriesFor(square);
  s.rising = square.rising;
  s.next_edge = EdgeFrom(s, square.start + 1);
  const uint64_t start = FrameAtClock(square.start, rate_);
  s.drawn_through = start + kDrawnReach;
  // Samples whose window holds the step at the start (if any) are drawn.
  s.from = start + kHalf + 1;
  s.to = UINT64_MAX;
  squares_.push_back(std::move(s));
}

uint64_t StepRenderer::EdgeFrom(const Square& s, uint64_t c) const {
  const uint64_t divisor = s.series->divisor(), high = (divisor + 1) / 2;
  const uint64_t into =
      c >= s.rising ? (c - s.rising) % divisor : (divisor - (s.rising - c) % divisor) % divisor;
  if (into == 0 || into == high) return c;
  return c + (into < high ? high : divisor) - into;
}

bool StepRenderer::Rises(const Square& s, uint64_t edge) const {
  const uint64_t divisor = s.series->divisor();
  return (edge >= s.rising ? edge - s.rising : s.rising - edge) % divisor == 0;
}

void StepRenderer::DrawEdge(Square& s) {
  const bool rises = Rises(s, s.next_edge);
  AddStep(s.next_edge, rises ? s.series->high() : s.series->low());
  const uint64_t divisor = s.series->divisor(), high = (divisor + 1) / 2;
  s.next_edge += rises ? high : divisor - high;
}

void StepRenderer::SquareThrough(uint64_t until) {
  Square& s = squares_.back();
  while (s.next_edge < until) {
    if (FrameAtClock(s.next_edge, rate_) > s.drawn_through) {
      // The middle: its samples come from the series.
      s.passed_from = std::min(s.passed_from, s.next_edge);
      s.next_edge = EdgeFrom(s, until);
      break;
    }
    DrawEdge(s);
  }
}

void StepRenderer::EndSquare(uint64_t clock) {
  Square& s = squares_.back();
  s.open = false;
  const uint64_t end = FrameAtClock(clock, rate_);
  s.to = std::max(s.from, end > kHalf ? end - kHalf + 1 : 0);
  // Edges near the end are drawn; those passed over are the series'.
  const uint64_t near = end > kDrawnReach ? MulDivCeil(end - kDrawnReach, kInputHz, rate_) : 0;
  if (s.passed_from != UINT64_MAX) {
    s.next_edge = EdgeFrom(s, std::max(near, s.passed_from));
    level_ = Rises(s, s.next_edge) ? s.series->low() : s.series->high();
  }
  while (s.next_edge < clock) DrawEdge(s);
}

uint64_t StepRenderer::FinalSamplesBefore(uint64_t clock) const {
  const uint64_t sample = FrameAtClock(clock, rate_);
  return sample > kHalf ? sample - kHalf : 0;
}

uint64_t StepRenderer::ClockNeededFor(uint64_t n) const {
  return MulDivCeil(n + kHalf + 1, kInputHz, rate_);
}

}  // namespace lum
