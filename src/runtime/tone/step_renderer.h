#pragma once
// Level steps at exact input clocks into samples at a sample rate. Sample n
// lies at clock n × 1,193,182 / rate; its value depends only on the steps
// within kHalfWidth samples of it, so any split into blocks gives the same
// samples.
#include <cstdint>
#include <deque>

namespace lum {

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

  uint64_t next_sample() const { return next_; }
  uint32_t sample_rate() const { return rate_; }

 private:
  struct Step {
    uint64_t sample;  // whole part of the position
    double fraction;  // 0 <= fraction < 1
    double delta;
    double level;  // after the step
  };
  double Sample(uint64_t n);

  uint32_t rate_;
  std::deque<Step> steps_;
  double level_ = 0;  // after every step dropped
  double last_level_ = 0;
  uint64_t next_ = 0;
};

}  // namespace lum
