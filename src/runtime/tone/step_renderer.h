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
//
// A steady square too short for that to be cheap (SquareSeries::Suits) is
// taken whole: only its edges near its start and its end are drawn, enough
// for every sample whose window reaches past the square; the samples in
// between come from its series.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "runtime/tone/level_sink.h"
#include "runtime/tone/square_series.h"

namespace lum {

class BandLimitedStep;

class StepRenderer : public LevelSink {
 public:
  explicit StepRenderer(uint32_t sample_rate, bool whole_squares = true)
      : rate_(sample_rate), whole_squares_(whole_squares) {}
  ~StepRenderer();
  StepRenderer(const StepRenderer&) = delete;
  StepRenderer& operator=(const StepRenderer&) = delete;

  // Steps come in clock order.
  void AddStep(uint64_t clock, double level);

  void Step(uint64_t clock, double level) override { AddStep(clock, level); }
  bool TakesSquare(uint16_t divisor) const override;
  void BeginSquare(const SquareStart& square) override;
  void SquareThrough(uint64_t until) override;
  void EndSquare(uint64_t clock) override;
  // The next `frames` samples, times `gain`.
  void Render(float* out, int frames, float gain);
  // The same when no step given reaches them: the one level they all hold.
  void RenderLevel(float* out, int frames, float gain);
  // Passes `frames` samples that RenderLevel would make all one level, and
  // returns that level (times `gain`); only where Steady().
  float SkipLevel(uint64_t frames, float gain);
  // No step given reaches this sample or later, and none is pending.
  bool Steady() const { return next_ >= steady_from() && used_ <= head_; }

  // With every step before `clock` given, the samples before this one are
  // final.
  uint64_t FinalSamplesBefore(uint64_t clock) const;
  // The first clock a step could lie at and still change sample `n`.
  uint64_t ClockNeededFor(uint64_t n) const;

  // No step given reaches this sample or later.
  uint64_t steady_from() const;
  uint64_t next_sample() const { return next_; }
  uint32_t sample_rate() const { return rate_; }

 private:
  // The window of samples [next_, end) is in the buffer.
  double* Window(uint64_t end);
  void MakeRoom(size_t need);
  void FillLevel(uint64_t end);
  void RenderPiece(float* out, int frames, float gain);

  struct Square {
    std::shared_ptr<const SquareSeries> series;
    SquareSeries::Block last;  // (a deque leaves its elements where they are)
    uint64_t rising = 0;
    uint64_t next_edge = 0;             // the first edge not yet drawn or passed over
    uint64_t drawn_through = 0;         // edges in samples up to this one are drawn
    uint64_t passed_from = UINT64_MAX;  // the first edge passed over
    uint64_t from = 0, to = 0;          // the samples rendered from the series
    bool open = true;
  };
  // The first of the square's edges at or after clock `c`.
  uint64_t EdgeFrom(const Square& s, uint64_t c) const;
  bool Rises(const Square& s, uint64_t edge) const;
  void DrawEdge(Square& s);
  std::shared_ptr<const SquareSeries> SeriesFor(const SquareStart& square);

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
  bool whole_squares_;
  std::deque<Square> squares_;                             // in clock order, only the last open
  std::vector<std::shared_ptr<const SquareSeries>> made_;  // the last series made
};

}  // namespace lum
