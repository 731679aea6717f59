#include "runtime/tone/speaker_model.h"

namespace lum {

double SpeakerModel::LevelNow() const {
  if (!on_) return 0;
  if (channel_.counting() && !Audible(channel_.divisor())) return MeanLevel(channel_.divisor());
  return channel_.high() ? 1.0 : -1.0;
}

void SpeakerModel::SetLevel(uint64_t c) {
  const double level = LevelNow();
  if (level == level_) return;
  level_ = level;
  out_.Step(c, level);
}

bool SpeakerModel::GiveSquare(uint64_t until) {
  const uint16_t divisor = channel_.divisor();
  if (!square_) {
    // Asked once for a tone, not at each of its edges.
    if (divisor == edge_by_edge_) return false;
    if (!out_.TakesSquare(divisor)) {
      edge_by_edge_ = divisor;
      return false;
    }
    const uint64_t edge = channel_.NextEdge();
    const uint64_t rising = channel_.high() ? edge - (divisor + 1u) / 2 : edge;
    out_.BeginSquare({steady_since_, rising, divisor, 1.0, -1.0});
    square_ = true;
  }
  out_.SquareThrough(until);
  channel_.SkipTo(until - 1);
  level_ = LevelNow();
  return true;
}

void SpeakerModel::Advance(uint64_t until) {
  if (until <= clock_) return;
  while (on_ && channel_.counting()) {
    if (!channel_.count_pending()) {
      // Above hearing: no edge to give, only the phase to keep, so that the
      // next count starts where the timer would start it.
      if (!Audible(channel_.divisor())) {
        channel_.SkipTo(until - 1);
        break;
      }
      if (GiveSquare(until)) break;
    }
    const uint64_t edge = channel_.NextEdge();
    if (edge >= until) break;
    // Read before TakeEdge, which may clear it.
    const bool count_starts = channel_.count_pending();
    channel_.TakeEdge();
    SetLevel(edge);
    // A square begun next starts where the new count took over, not where it was written.
    if (count_starts) steady_since_ = edge;
  }
  clock_ = until;
}

void SpeakerModel::Apply(const SpeakerEvent& event, uint64_t c) {
  Advance(c);
  if (square_) {
    out_.EndSquare(c);
    square_ = false;
  }
  steady_since_ = c;
  switch (event.kind) {
    case SpeakerEvent::kStart:
      on_ = true;
      channel_.Reset();
      break;
    case SpeakerEvent::kCount:
      channel_.Write(c, event.divisor);
      break;
    case SpeakerEvent::kOff:
      on_ = false;
      channel_.Reset();  // the gate low stops the count; the next start rewrites it
      break;
  }
  SetLevel(c);
}

}  // namespace lum
