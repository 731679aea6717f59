#include "runtime/tone/tone_service.h"

#include "runtime/errors/raise.h"
#include "runtime/tone/tone_arithmetic.h"

namespace lum {

ToneService::ToneService(Host& host, ProgramEnding& ending) : clock_(host.clock()) {
  clock_.SetTickHandler([this] { machine_.Tick(clock_.Now()); });
  clock_.SetIdleTicksHandler([this](uint64_t last) { return machine_.SkipIdle(last); });
  ending.RegisterCleanUp(CleanUpStep::kTone, [this] { CutOff(); });
}

ToneService::~ToneService() {
  clock_.SetTickHandler({});
  clock_.SetIdleTicksHandler({});
}

void ToneService::AddSpeakerSink(SpeakerSink* sink) {
  std::lock_guard guard(clock_.TickLock());
  speaker_.Add(sink);
}

void ToneService::AddCallObserver(ToneCallObserver* observer) {
  observers_.push_back(observer);
}

void ToneService::Report(ToneCall call) {
  call.index = calls_++;
  for (auto* o : observers_) o->OnCall(call);
}

void ToneService::PlayTone(int16_t frequency, Single duration) {
  ToneCall call{0, 0, frequency, duration, ToneCall::kError, {}};
  const DurationRule rule = ClassifyDuration(duration);
  if (rule.kind != DurationRule::kTone) {
    {
      std::lock_guard guard(clock_.TickLock());
      if (rule.kind == DurationRule::kSilence) machine_.Silence(clock_.Now());
      call.tick = clock_.Now();
    }
    call.outcome = rule.kind == DurationRule::kSilence   ? ToneCall::kSilence
                   : rule.kind == DurationRule::kIgnored ? ToneCall::kIgnored
                                                         : ToneCall::kError;
    Report(call);
    if (rule.kind == DurationRule::kError) RaiseError(ErrorNumber::kIllegalFunctionCall);
    return;
  }
  // The frequency is looked at only once the wait is over; the record goes
  // in within the same hold of the tick lock, in the tick that ended the
  // wait, so no tick can slip between the two.
  const std::optional<uint16_t> divisor = FrequencyDivisor(frequency);
  const ToneRecord record{RecordTicks(rule.units22), divisor.value_or(0)};
  clock_.WaitUntil([&] {
    if (machine_.MustWait()) return false;
    call.tick = clock_.Now();
    if (divisor) machine_.Append(record, call.tick);
    return true;
  });
  if (!divisor) {
    Report(call);
    RaiseError(ErrorNumber::kIllegalFunctionCall);
  }
  call.outcome = ToneCall::kTone;
  call.record = record;
  Report(call);
}

void ToneService::CutOff() {
  // Under the lock only the end's tick is recorded; the sinks let go of it
  // take no more ticks, and finish (drain, join, close) after it.
  SpeakerFanOut ended;
  {
    std::lock_guard guard(clock_.TickLock());
    if (ended_) return;
    ended_ = true;
    machine_.Silence(clock_.Now());
    speaker_.OnEnd(clock_.Now());
    std::swap(ended, speaker_);
  }
  // The calls' observers first, the last attached first: the piano roll
  // (attached after the files) is only now written, whole, and when that
  // fails the outputs still to finish are left as they were.
  for (auto o = observers_.rbegin(); o != observers_.rend(); ++o) (*o)->OnEnd();
  observers_.clear();
  ended.Finish();
}

ToneService::State ToneService::state() {
  std::lock_guard guard(clock_.TickLock());
  return {machine_.waiting(), machine_.ticks_left(), machine_.running()};
}

}  // namespace lum
