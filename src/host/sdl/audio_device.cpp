#include "host/sdl/audio_device.h"

#include <dlfcn.h>

#include <algorithm>

namespace lum {
namespace {
constexpr int kBufferSamples = 512;  // about 11 ms at 48 kHz

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA tells stderr of every device it cannot open, and SDL asks it for
// some; its error handler takes the reports instead. The library stays
// loaded, so the handler holds for the SDL that opens it again.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsa);
  }
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(int sample_rate, double volume, bool quiet,
                                               std::string& why) {
  if (quiet) QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioDevice> device(new AudioDevice(volume));
  SDL_AudioSpec want{};
  want.freq = sample_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &AudioDevice::Callback;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // Opened paused: the callback runs only after Start.
  device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->id_ == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->sample_rate_ = have.freq;
  device->buffer_samples_ = have.samples;
  device->beep_.SetSampleRate(have.freq);
  return device;
}

AudioDevice::~AudioDevice() {
  if (id_ == 0) return;
  SDL_CloseAudioDevice(id_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Start(Pull pull) {
  SDL_LockAudioDevice(id_);
  pull_ = std::move(pull);
  SDL_UnlockAudioDevice(id_);
  SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::Stop() {
  SDL_LockAudioDevice(id_);
  pull_ = nullptr;
  SDL_UnlockAudioDevice(id_);
  SDL_PauseAudioDevice(id_, 1);
}

void AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioDevice*>(self)->Fill(reinterpret_cast<float*>(stream),
                                        bytes / static_cast<int>(sizeof(float)));
}

void AudioDevice::Fill(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  if (paused_.load(std::memory_order_acquire)) return;
  if (pull_) pull_(out, count);  // already at the user's volume
  beep_.MixInto(out, count, volume_);
  for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace lum
