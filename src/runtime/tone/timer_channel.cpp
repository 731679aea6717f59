/*
 * The wave is kept as the start, level and divisor of the current half-period, and edges are
 * computed from these on demand. TakeEdge goes one half-period on; SkipTo jumps by remainder.
 */
#include "runtime/tone/timer_channel.h"

namespace lum {

void TimerChannel::Reset() {
  *this = TimerChannel{};
}

void TimerChannel::Write(uint64_t c, uint16_t divisor) {
  if (divisor_ == 0) {
    divisor_ = divisor;
    half_start_ = c;
    high_ = true;
    return;
  }
  pending_ = divisor;  // the last count written is the one reloaded
}

void TimerChannel::TakeEdge() {
  half_start_ = NextEdge();
  high_ = !high_;
  if (pending_ != 0) {
    divisor_ = pending_;
    pending_ = 0;
  }
}

void TimerChannel::SkipTo(uint64_t c) {
  if (divisor_ == 0 || c < NextEdge()) return;
  // Divisor 5, high since 100, c = 114: into is 4, past the 3 high clocks, so low since 113.
  const uint64_t high_length = (divisor_ + 1u) / 2;
  const uint64_t period_start = high_ ? half_start_ : half_start_ - high_length;
  const uint64_t into = (c - period_start) % divisor_;
  const uint64_t this_period = c - into;
  high_ = into < high_length;
  half_start_ = high_ ? this_period : this_period + high_length;
}

}  // namespace lum
