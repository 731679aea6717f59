#pragma once
// Channel 2 of the timer in square-wave mode (control byte B6h), in input
// clocks (1,193,182 a second). A count of N gives half-periods of
// ceil(N/2) clocks high and floor(N/2) low; a new count written while the
// channel runs takes effect at the end of the current half-period.
//
//   count N at c:   ____ high ____          ____
//                  |    (N+1)/2   |  (N-1)/2 |
//                  c              '----------'
#include <cstdint>

namespace lum {

class TimerChannel {
 public:
  // The control byte: output high, waiting for a count.
  void Reset();
  // A count written at clock `c` (never before the last edge taken).
  void Write(uint64_t c, uint16_t divisor);

  bool counting() const { return divisor_ != 0; }
  bool high() const { return high_; }
  uint16_t divisor() const { return divisor_; }
  bool count_pending() const { return pending_ != 0; }

  // The clock at which the current half-period ends (counting only).
  uint64_t NextEdge() const { return half_start_ + HalfLength(); }
  // Takes that edge: the output flips and a pending count starts.
  void TakeEdge();
  // Moves to clock `c` without a pending count, whole periods at a time.
  void SkipTo(uint64_t c);

 private:
  uint64_t HalfLength() const { return high_ ? (divisor_ + 1u) / 2 : divisor_ / 2u; }

  uint16_t divisor_ = 0;  // 0: no count yet
  uint16_t pending_ = 0;
  uint64_t half_start_ = 0;
  bool high_ = true;
};

}  // namespace lum
