#include "host/web/web_host.h"

namespace lum {

WebHost::WebHost(const MachineOptions& options, AudioRing* ring)
    : ring_(ring),
      clock_(AudioRing::LeadFrames()),
      keyboard_(clock_, options.script, /*live=*/true),
      outputs_(options.transcript_file, options.stdout_file, failure()) {}

WebHost::~WebHost() {
  // The pump reads the sound, which outlives this host only just.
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
  clock_.Start(ring_);
  paced_ = std::make_unique<PacedSound>(clock_, *sound);
  ring_->StartPump(paced_.get());
}

void WebHost::KeyTyped(Key key) {
  if (!keyboard_.ScriptDone()) return;
  if (!keyboard_.Push(key)) Beep();
}

bool WebHost::WaitsForUser() {
  using A = MachineStatus::Activity;
  const A activity = status().Read().activity;
  return keyboard_.ScriptDone() && (activity == A::kKeyWait || activity == A::kQuestion);
}

void WebHost::Shutdown(int exit_code) {
  keyboard_.Shutdown(exit_code);
  clock_.Shutdown(exit_code);
}

}  // namespace lum
