#include "host/web/web_host.h"

namespace lum {

WebHost::WebHost(const MachineOptions& options, AudioRing* ring)
    : ring_(ring),
      clock_(AudioRing::LeadFrames()),
      keyboard_(clock_, options.script, /*live=*/true) {}

WebHost::~WebHost() {
  // The timer thread puts the pump to sleep and wakes it: it goes first.
  // The pump reads the sound, which outlives this host only just.
  clock_.Stop();
  if (ring_) ring_->Stop();
}

void WebHost::StartMachine(AudioSource* sound) {
  if (!ring_ || !sound) {
    clock_.Start(nullptr);
    return;
  }
  // The position first (frame 0 is the worklet's next), then the lead,
  // then the pump that needs it.
  ring_->BeginRun();
  clock_.SetSleepingDevice(this);
  clock_.Start(ring_);
  paced_ = std::make_unique<PacedSound>(clock_, *sound);
  ring_->StartPump(paced_.get());
}

bool WebHost::Quiet() {
  // What the worklet has still to play is silence too.
  return paced_->Quiet() && ring_->Quiet(AudioRing::kFill + 2 * AudioRing::kBlock);
}

bool WebHost::Restart(uint64_t frame) {
  ring_->Wake(frame, [&] { paced_->SkipTo(frame); });
  return true;
}

void WebHost::KeyTyped(Key key) {
  if (!keyboard_.ScriptDone()) return;
  // The machine may have slept: the key comes at the tick of now.
  clock_.CatchUp();
  if (!keyboard_.Push(key)) Beep();
}

bool WebHost::WaitsForUser() {
  using A = MachineStatus::Activity;
  const A activity = status().Read().activity;
  return keyboard_.ScriptDone() && (activity == A::kKeyWait || activity == A::kQuestion);
}

void WebHost::Shutdown(int exit_code) {
  clock_.CatchUp();  // the outputs end at the tick of now
  keyboard_.Shutdown(exit_code);
  clock_.Shutdown(exit_code);
}

}  // namespace lum
