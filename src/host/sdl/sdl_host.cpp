#include "host/sdl/sdl_host.h"

#include <cstdio>

#include "host/sdl/audio_device.h"

namespace lum {

SdlHost::SdlHost(const SdlHostOptions& options)
    : keyboard_(clock_, options.script, /*live=*/true),
      outputs_(options.transcript_file, options.stdout_file),
      root_(options.drive_root),
      adapter_(options.adapter) {
  std::string why;
  audio_ = AudioDevice::Open(options.sample_rate, options.volume, why);
  if (!audio_) {
    std::fprintf(stderr, "luminota: no audio device (%s): running without sound\n", why.c_str());
    return;
  }
  audio_->Start(nullptr);
}

SdlHost::~SdlHost() {
  if (audio_) audio_->Stop();
}

void SdlHost::Beep() {
  if (audio_) audio_->Beep();
}

void SdlHost::KeyTyped(Key key) {
  if (!keyboard_.ScriptDone()) return;
  if (!keyboard_.Push(key)) Beep();
}

void SdlHost::Shutdown(int exit_code) {
  keyboard_.Shutdown(exit_code);
  clock_.Shutdown(exit_code);
}

}  // namespace lum
