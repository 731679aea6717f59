#pragma once
// Where the speaker's level changes go, in clock order. A steady square may
// be given whole instead of edge by edge: its start, how far it has gone on,
// its end; between them its edges are the sink's to make.
#include <cstdint>

namespace lum {

struct SquareStart {
  uint64_t start = 0;   // steady from this clock on (after any step at it)
  uint64_t rising = 0;  // the clock of one of its rising edges: its phase
  uint16_t divisor = 0;
  double high = 1, low = -1;
};

class LevelSink {
 public:
  // The level from `clock` on.
  virtual void Step(uint64_t clock, double level) = 0;
  // Whether a square of this divisor is to be given whole.
  virtual bool TakesSquare(uint16_t divisor) const = 0;
  virtual void BeginSquare(const SquareStart& square) = 0;
  // The square's edges before `until` have come.
  virtual void SquareThrough(uint64_t until) = 0;
  // It has no edges at or after `clock`.
  virtual void EndSquare(uint64_t clock) = 0;

 protected:
  ~LevelSink() = default;
};

}  // namespace lum
