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
  device->audio_started_ = true;
  SDL_AudioSpec& want = device->want_;
  want.freq = sample_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &AudioDevice::Callback;
  want.userdata = device.get();
  if (!device->OpenDevice(why)) return nullptr;
  device->beep_.SetSampleRate(device->sample_rate_);
  return device;
}

// Opened paused: the callback runs only after Start.
bool AudioDevice::OpenDevice(std::string& why) {
  SDL_AudioSpec have{};
  id_ = SDL_OpenAudioDevice(nullptr, 0, &want_, &have, 0);
  if (id_ == 0) {
    why = SDL_GetError();
    return false;
  }
  sample_rate_ = have.freq;
  buffer_samples_ = have.samples;
  return true;
}

AudioDevice::~AudioDevice() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a running callback
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Suspend() {
  if (id_ == 0) return;
  SDL_CloseAudioDevice(id_);  // waits for a running callback
  id_ = 0;
}

bool AudioDevice::Resume(std::string& why) {
  if (id_ != 0) return true;
  const int rate = sample_rate_, block = buffer_samples_;
  if (!OpenDevice(why)) return false;
  // Asked for exactly the first one's, SDL converts: the same, or no use.
  if (sample_rate_ != rate || buffer_samples_ > block) {
    why = "it came back at another rate or block";
    Suspend();
    sample_rate_ = rate, buffer_samples_ = block;
    return false;
  }
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void AudioDevice::Start(Pull pull) {
  if (id_ == 0) return;
  SDL_LockAudioDevice(id_);
  pull_ = std::move(pull);
  SDL_UnlockAudioDevice(id_);
  SDL_PauseAudioDevice(id_, 0);
}

void AudioDevice::Stop() {
  if (id_ == 0) {
    pull_ = nullptr;
    return;
  }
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
