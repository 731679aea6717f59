#pragma once
// The desktop machine: the real keyboard after the key script, the audio
// device with the timer thread paced against it; the window's event loop
// feeds it keys and ends it when the window closes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/audio_position.h"
#include "host/audio_source.h"
#include "host/frontend/timer_thread.h"
#include "host/host.h"
#include "host/machine_options.h"
#include "host/scripted_keyboard.h"
#include "host/sdl/held_keyboard.h"

namespace lum {

class AudioDevice;

// The audio device as the run's sound asks for it.
struct SdlHostOptions {
  uint32_t sample_rate = 48000;
  float volume = 0.25f;
  bool verbose = false;  // the sound libraries' reports and SDL's reason too
  // The device may stop while the machine sleeps (what it does not play
  // is silence, and --wav has it as such).
  bool device_may_sleep = true;
};

class SdlHost : public Host, private SleepingDevice {
 public:
  // Opens the audio device; with none, says so on stderr and runs silent
  // with the same timing.
  SdlHost(const MachineOptions& machine, const SdlHostOptions& options);
  ~SdlHost() override;

  Keyboard& keyboard() override { return held_; }
  MachineClock& clock() override { return clock_; }
  void Beep() override;

  // The rate the device plays at (the asked one without a device): the
  // rate of the sound given to StartMachine.
  uint32_t sample_rate() const { return sample_rate_; }
  bool has_audio() const { return audio_ != nullptr; }
  // Starts the ticks and the sound, once the outputs are attached: the
  // device pulls `sound`, and the ticks keep the lead ahead of where it
  // has played. Without a device both are ignored and the ticks follow the
  // steady clock. `sound` must outlive this host.
  void StartMachine(AudioSource* sound, const AudioPosition* played);

  // --- the window thread ---
  // A key typed on the real keyboard: ends the key script if it still
  // plays, beeps when the buffer is full; while paused it only resumes.
  void KeyTyped(Key key);
  // The Pause key: the whole machine (program, clock, sound) stops until
  // the next key, which the program never sees; Pause again resumes too.
  void TogglePause();
  bool paused() const { return paused_; }
  bool script_playing() const { return !keyboard_.ScriptDone(); }
  // Ends every wait of the program with HostShutdown{exit_code}.
  void Shutdown(int exit_code);

 private:
  // SleepingDevice, on the timer thread.
  bool Quiet() override;
  void Stop() override;
  bool Restart(uint64_t frame) override;

  // In this order: the device's rate and block set the rest.
  std::unique_ptr<AudioDevice> audio_;
  uint32_t sample_rate_;
  TimerThreadClock clock_;
  ScriptedKeyboard keyboard_;
  HeldKeyboard held_{keyboard_};
  bool paused_ = false;  // the window thread's
  const bool verbose_;
  const bool device_may_sleep_;
  AudioSource* sound_ = nullptr;
};

}  // namespace lum
