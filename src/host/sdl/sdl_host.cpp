#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>

#include "host/sdl/audio_device.h"

namespace lum {
namespace {

std::unique_ptr<AudioDevice> OpenAudio(const SdlHostOptions& options) {
  std::string why;
  auto audio = AudioDevice::Open(static_cast<int>(options.sample_rate), options.volume,
                                 !options.verbose, why);
  if (audio) return audio;
  if (options.verbose) {
    std::fprintf(stderr, "luminota: no audio device (%s): running without sound\n", why.c_str());
  } else {
    std::fprintf(stderr, "luminota: no audio device: running without sound\n");
  }
  return audio;
}

// Two device blocks ahead, so every speaker change is known before the
// callback that plays it.
uint32_t LeadFrames(const AudioDevice* audio) {
  const int block = audio ? audio->buffer_samples() : 1024;
  return static_cast<uint32_t>(2 * std::max(block, 512) + 64);
}

}  // namespace

SdlHost::SdlHost(const MachineOptions& machine, const SdlHostOptions& options)
    : audio_(OpenAudio(options)),
      sample_rate_(audio_ ? static_cast<uint32_t>(audio_->sample_rate()) : options.sample_rate),
      clock_(LeadFrames(audio_.get()), &failure()),
      keyboard_(clock_, machine.script, /*live=*/true),
      verbose_(options.verbose),
      device_may_sleep_(options.device_may_sleep) {}

SdlHost::~SdlHost() {
  // The timer thread stops and starts the device: it goes first. The
  // callback reads the sound, which outlives this host only just.
  clock_.Stop();
  if (audio_) audio_->Stop();
}

void SdlHost::StartMachine(AudioSource* sound, const AudioPosition* played) {
  if (!audio_ || !sound) {
    clock_.Start(nullptr);
    return;
  }
  sound_ = sound;
  if (device_may_sleep_) clock_.SetSleepingDevice(this);
  clock_.Start(played);
  // The callback must not throw into the device's thread: a fault there is
  // silence and a failure of the run.
  audio_->Start([this, sound](float* out, int frames) {
    try {
      clock_.DeviceWantsSound();
      sound->Render(out, frames);
    } catch (const std::exception& e) {
      std::fill(out, out + frames, 0.0f);
      failure().ReportFault("the sound", e);
    }
  });
}

bool SdlHost::Quiet() {
  return sound_->Quiet();
}

void SdlHost::Stop() {
  audio_->Suspend();
}

bool SdlHost::Restart(uint64_t frame) {
  sound_->SkipTo(frame);
  std::string why;
  if (audio_->Resume(why)) return true;
  if (verbose_) {
    std::fprintf(stderr,
                 "luminota: the audio device did not open again (%s): running without sound\n",
                 why.c_str());
  } else {
    std::fprintf(stderr, "luminota: the audio device did not open again: running without sound\n");
  }
  return false;
}

void SdlHost::Beep() {
  if (audio_) audio_->Beep();
}

void SdlHost::KeyTyped(Key key) {
  if (paused_) {
    TogglePause();
    return;
  }
  // The machine may have slept: the key comes at the tick of now.
  clock_.CatchUp();
  if (!keyboard_.ScriptDone()) keyboard_.EndScript();
  if (!keyboard_.Push(key)) Beep();
}

void SdlHost::TogglePause() {
  if (!paused_) clock_.CatchUp();  // the time before the pause is the machine's
  paused_ = !paused_;
  if (audio_) audio_->SetPaused(paused_);
  clock_.SetPaused(paused_);
  held_.Hold(paused_);
}

void SdlHost::Shutdown(int exit_code) {
  clock_.CatchUp();  // the outputs end at the tick of now
  held_.Release();
  keyboard_.Shutdown(exit_code);
  clock_.Shutdown(exit_code);
}

}  // namespace lum
