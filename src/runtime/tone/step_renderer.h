#pragma once
// Level steps at exact input clocks into samples at a sample rate. Sample n
// lies at clock n × 1,193,182 / rate; its value depends only on the steps
// within kHalfWidth samples of it, so any split into blocks gives the same
// samples.
//
// Each step is drawn once, when it comes: its new level holds from the
// first sample after its clock, and what the band-limited step differs
// from that plain jump (in its window) is added into a buffer of the
// samples to come. A sample is then its level plus what the buffer holds
// for it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lum {

class BandLimitedStep;

class StepRenderer {
 public:
  explicit StepRenderer(uint32_t sample_rate) : rate_(sample_rate) {}

  // Steps come in clock order.
  void AddStep(uint64_t clock, double level);
  // The next `frames` samples, times `gain`.
  void Render(float* out, int frames, float gain);
  // The same when no step given reaches them: the one level they all hold.
  void RenderLevel(float* out, int frames, float gain);

  // With every step before `clock` given, the samples before this one are
  // final.
  uint64_t FinalSamplesBefore(uint64_t clock) const;
  // The first clock a step could lie at and still change sample `n`.
  uint64_t ClockNeededFor(uint64_t n) const;

  // No step given reaches this sample or later.
  uint64_t steady_from() const { return steady_from_; }
  uint64_t next_sample() const { return next_; }
  uint32_t sample_rate() const { return rate_; }

 private:
  // The window of samples [next_, end) is in the buffer.
  double* Window(uint64_t end);
  void MakeRoom(size_t need);
  void FillLevel(uint64_t end);
  void RenderPiece(float* out, int frames, float gain);

  uint32_t rate_;
  const BandLimitedStep* step_ = nullptr;  // the table, once a step has come
  std::vector<double> pending_;            // pending_[kPadding + head_ + i] is sample next_ + i
  std::vector<double> levels_;             // the level of each of those samples
  size_t head_ = 0;
  size_t used_ = 0;      // past the last slot written; zero from here on
  uint64_t filled_ = 0;  // the samples before it hold their level
  double level_ = 0;     // of the last step
  uint64_t next_ = 0;
  uint64_t steady_from_ = 0;
};

}  // namespace lum
