#pragma once
// The machine of the page: the key script first, then the keys the page
// hands over; the ticks paced on the AudioWorklet's position exactly as the
// window paces them on its audio device; the console's beep counted for the
// page to sound. No files of its own: the page reads the drive.
#include <atomic>
#include <memory>

#include "host/audio_source.h"
#include "host/frontend/timer_thread.h"
#include "host/host.h"
#include "host/machine_options.h"
#include "host/scripted_keyboard.h"
#include "host/web/audio_ring.h"

namespace lum {

class WebHost : public Host, private SleepingDevice {
 public:
  // ring: the page's sound, nothing when it has none (the ticks then follow
  // the steady clock). It outlives this host.
  WebHost(const MachineOptions& options, AudioRing* ring);
  ~WebHost() override;

  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return clock_; }
  void Beep() override { beeps_.fetch_add(1, std::memory_order_relaxed); }

  // Starts the ticks and the sound once the outputs are attached; `sound`
  // outlives this host.
  void StartMachine(AudioSource* sound);

  // --- the page's thread ---
  // A key of the user: ignored while the script plays, beeps when the
  // buffer is full.
  void KeyTyped(Key key);
  // Ends every wait of the program with HostShutdown{exit_code}.
  void Shutdown(int exit_code);
  uint32_t beeps() const { return beeps_.load(std::memory_order_relaxed); }
  // The program waits for a key of the user (the script is played).
  bool WaitsForUser();

 private:
  // SleepingDevice, on the timer thread: the pump sleeps with the machine.
  bool Quiet() override;
  void Stop() override { ring_->Sleep(); }
  bool Restart(uint64_t frame) override;

  // The sound as the pump pulls it: first the ticks that are due, as an
  // audio device's callback runs them in the window.
  class PacedSound : public AudioSource {
   public:
    PacedSound(TimerThreadClock& clock, AudioSource& sound) : clock_(clock), sound_(sound) {}
    uint32_t SampleRate() const override { return sound_.SampleRate(); }
    void Render(float* out, int frames) override {
      clock_.DeviceWantsSound();
      sound_.Render(out, frames);
    }
    bool Quiet() const override { return sound_.Quiet(); }
    void SkipTo(uint64_t frame) override { sound_.SkipTo(frame); }

   private:
    TimerThreadClock& clock_;
    AudioSource& sound_;
  };

  AudioRing* ring_;
  TimerThreadClock clock_;
  std::unique_ptr<PacedSound> paced_;
  ScriptedKeyboard keyboard_;
  std::atomic<uint32_t> beeps_{0};
};

}  // namespace lum
