#pragma once
// The audio device: SDL's callback pulls the speaker's samples, never
// waiting on the program, and adds the console's beep.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/sdl/beep_voice.h"

namespace lum {

class AudioDevice {
 public:
  // Fills `count` mono samples in -1..1, at the user's volume; called on
  // the audio thread.
  using Pull = std::function<void(float* samples, int count)>;

  // The default device at this rate; nothing (and `why`) when none opens.
  // Quiet, the sound libraries' own reports stay off stderr.
  static std::unique_ptr<AudioDevice> Open(int sample_rate, double volume, bool quiet,
                                           std::string& why);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Installs the source and starts playing; silence until then.
  void Start(Pull pull);
  // Stops the callback for good (before the source goes away).
  void Stop();
  // Closes the device, the source kept: no callback, no wake-up, until
  // Resume opens it again at the same rate and block (any thread but the
  // callback's).
  void Suspend();
  // False, with `why`, when it does not open again.
  bool Resume(std::string& why);
  void Beep() { beep_.Start(); }
  // Paused, the device plays silence and pulls nothing (any thread).
  void SetPaused(bool paused) { paused_.store(paused, std::memory_order_release); }

  int sample_rate() const { return sample_rate_; }
  int buffer_samples() const { return buffer_samples_; }

 private:
  explicit AudioDevice(double volume) : volume_(static_cast<float>(volume)) {}
  bool OpenDevice(std::string& why);
  static void Callback(void* self, Uint8* stream, int bytes);
  void Fill(float* out, int count);

  SDL_AudioDeviceID id_ = 0;    // 0 while suspended
  bool audio_started_ = false;  // SDL's audio part, to be ended
  SDL_AudioSpec want_{};
  int sample_rate_ = 0;
  int buffer_samples_ = 0;
  float volume_;  // for the beep
  Pull pull_;     // set while the device is locked
  std::atomic<bool> paused_{false};
  BeepVoice beep_;
};

}  // namespace lum
