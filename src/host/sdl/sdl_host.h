#pragma once
// The desktop machine: the real keyboard after the key script, the audio
// device, the console's files; the window's event loop feeds it keys and
// ends it when the window closes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/console_outputs.h"
#include "host/host.h"
#include "host/scripted_keyboard.h"
#include "host/sdl/paced_clock.h"

namespace lum {

class AudioDevice;

struct SdlHostOptions {
  std::vector<ScriptedKey> script;
  std::filesystem::path drive_root = std::filesystem::current_path();
  std::string transcript_file;
  std::string stdout_file;
  std::string adapter = "vga";
  int sample_rate = 48000;
  double volume = 0.25;
};

class SdlHost : public Host {
 public:
  // Opens the audio device; with none, says so on stderr and runs silent.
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

  // --- the window thread ---
  // A key typed on the real keyboard: ignored while the script plays,
  // beeps when the buffer is full.
  void KeyTyped(Key key);
  // Ends every wait of the program with HostShutdown{exit_code}.
  void Shutdown(int exit_code);
  bool has_audio() const { return audio_ != nullptr; }

 private:
  PacedClock clock_;
  ScriptedKeyboard keyboard_;
  ConsoleOutputs outputs_;
  std::filesystem::path root_;
  std::string adapter_;
  std::unique_ptr<AudioDevice> audio_;
};

}  // namespace lum
