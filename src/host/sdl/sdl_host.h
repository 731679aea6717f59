#pragma once
// The desktop machine: the real keyboard after the key script, the audio
// device with the timer thread paced against it, the console's files; the
// window's event loop feeds it keys and ends it when the window closes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/console_outputs.h"
#include "host/host.h"
#include "host/machine_options.h"
#include "host/scripted_keyboard.h"
#include "host/timer_thread.h"
#include "runtime/tone/window_speaker.h"

namespace lum {

class AudioDevice;

struct SdlHostOptions : MachineOptions {
  int sample_rate = 48000;
  double volume = 0.25;
};

class SdlHost : public Host {
 public:
  // Opens the audio device; with none, says so on stderr and runs silent
  // with the same timing.
  explicit SdlHost(const SdlHostOptions& options);
  ~SdlHost() override;

  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return clock_; }
  void Beep() override;
  void ConsoleWrote(uint8_t cp437) override { outputs_.ConsoleWrote(cp437); }
  bool StdoutRedirected() const override { return outputs_.StdoutRedirected(); }
  void WriteRedirected(uint8_t cp437) override { outputs_.WriteRedirected(cp437); }
  std::filesystem::path DriveRoot() const override { return root_; }
  std::string Adapter() const override { return adapter_; }
  void FinishOutputs() override { outputs_.Finish(); }

  // The speaker events go here (attach speaker().timeline to the tone
  // service); the WAV of the window is tapped from what the device plays.
  WindowSpeaker& speaker() { return *speaker_; }
  // What --wav records from: the device's samples, or nothing without one.
  SampleTap* played_samples() { return audio_ ? &speaker_->tap : nullptr; }
  // Starts the ticks and the sound, once the outputs are attached.
  void StartMachine();

  // --- the window thread ---
  // A key typed on the real keyboard: ignored while the script plays,
  // beeps when the buffer is full.
  void KeyTyped(Key key);
  // Ends every wait of the program with HostShutdown{exit_code}.
  void Shutdown(int exit_code);

 private:
  // In this order: the device's rate and block set the rest, and the timer
  // thread, which reads the speaker's position, ends before the speaker.
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<WindowSpeaker> speaker_;
  TimerThreadClock clock_;
  ScriptedKeyboard keyboard_;
  ConsoleOutputs outputs_;
  std::filesystem::path root_;
  std::string adapter_;
};

}  // namespace lum
