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
  out_({c, level});
}

void SpeakerModel::Advance(uint64_t until) {
  if (until <= clock_) return;
  while (on_ && channel_.counting()) {
    // Above hearing and nothing pending: no edge to give, only the phase to
    // keep, so that the next count starts where the timer would start it.
    if (!Audible(channel_.divisor()) && !channel_.count_pending()) {
      channel_.SkipTo(until - 1);
      break;
    }
    const uint64_t edge = channel_.NextEdge();
    if (edge >= until) break;
    channel_.TakeEdge();
    SetLevel(edge);
  }
  clock_ = until;
}

void SpeakerModel::Apply(const SpeakerEvent& event, uint64_t c) {
  Advance(c);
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
