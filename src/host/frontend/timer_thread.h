#pragma once
// The window's machine clock: a timer thread runs the tick handler one tick
// per 2,048 / 1,193,182 s, pacing itself to stay `lead_frames` ahead of the
// audio device's playback position, so the sound is locked to the device's
// sample clock and every speaker change reaches the callback before it is
// due. Without an audio device it paces itself on the steady clock.
//
// A waiting program thread is woken by the tick that makes its condition
// true: the condition is tested on the timer thread right after each tick,
// with the tick lock still held, so what the program does when it holds
// (queueing the next tone) happens in that very tick, as headless.
//
// While the program waits for a key with nothing sounding, no tick does
// more than let time pass: the timer thread sleeps (the device stopped,
// too) and the time is made up in one step when something happens: a key,
// a pause, the end. So the tick a key comes at is the one it would have
// been with every tick run.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/audio_position.h"
#include "host/host.h"

namespace lum {

// The audio device as far as the timer thread stops and starts it while the
// machine sleeps; called without the tick lock, on the timer thread.
class SleepingDevice {
 public:
  virtual ~SleepingDevice() = default;
  // Everything given has been played: stopping loses nothing.
  virtual bool Quiet() = 0;
  virtual void Stop() = 0;
  // Plays again, from sample `frame` on. False: it would not open (the
  // machine goes on paced by the steady clock, silent).
  virtual bool Restart(uint64_t frame) = 0;
};

class TimerThreadClock : public MachineClock {
 public:
  // lead_frames: at least one device block plus 64 frames; two blocks is
  // safe. No tick runs before Start. A fault on the timer thread (memory
  // exhausted in a tick) goes to `failure` and ends the waits with
  // HostShutdown{2}: nothing is thrown out of the thread.
  explicit TimerThreadClock(uint32_t lead_frames = 2048 + 64, RunFailure* failure = nullptr);
  ~TimerThreadClock() override;
  TimerThreadClock(const TimerThreadClock&) = delete;
  TimerThreadClock& operator=(const TimerThreadClock&) = delete;

  // Starts the ticks, paced by `position` (nothing: the steady clock). Call
  // it before the device's first callback, so that tick 0 is the device's
  // sample 0.
  void Start(const AudioPosition* position);
  // The device to stop while the machine sleeps (before Start; none: the
  // device plays on).
  void SetSleepingDevice(SleepingDevice* device) { device_ = device; }

  // Ends the ticks for good (the destructor does it too); call it before
  // the audio position goes away.
  void Stop();

  void SetTickHandler(std::function<void()> handler) override;
  void SetIdleTicksHandler(std::function<bool(uint64_t)> skip) override;
  uint64_t Now() const override { return now_.load(std::memory_order_acquire); }
  std::mutex& TickLock() override { return lock_; }
  void WaitUntil(const std::function<bool()>& done) override;
  void SleepUntil(uint64_t when) override;

  // Ends the waits now and to come with HostShutdown{exit_code}.
  void Shutdown(int exit_code);
  // Holds the ticks (and so every wait on them) until unpaused; the time
  // paused is not machine time.
  void SetPaused(bool paused);
  // The audio thread, before it renders a block: runs the ticks that are
  // due, unless the tick lock is taken. So an idle machine is paced by the
  // device's own wake-ups and the timer thread sleeps. While the program
  // waits on the clock the timer thread runs them, and this only those it
  // has not reached yet, up to the one that wakes the program. Never waits.
  void DeviceWantsSound();
  void KeyWait(bool waiting) override;
  // The ticks due now, in one step where they only pass time: before a
  // key goes in, a pause and the end, so that they see the right tick.
  void CatchUp();

 private:
  struct Waiter {
    const std::function<bool()>* done;
    bool satisfied = false;
  };
  void Run();
  static void RaisePriority();
  void RunTicks();
  uint64_t TargetTick() const;
  std::chrono::nanoseconds UntilNextTick() const;
  bool RunTick();  // lock_ held; true when it woke a waiter
  // Passes the ticks up to the target in one step when the machine may
  // sleep and none of them does more than let time pass; lock_ held.
  bool SkipIdle();
  bool MaySleep() const { return key_wait_ && waiters_.empty() && !paused_; }
  // The device stopped: the ticks follow the steady clock from Now().
  void PaceOnSteadyClock();
  // A key wait that goes on this long stops the device: typing an answer,
  // key after key, leaves it playing.
  static constexpr std::chrono::seconds kDeviceRest{1};
  bool DeviceRested() const;  // lock_ held

  const uint32_t lead_frames_;
  RunFailure* failure_;
  const AudioPosition* position_ = nullptr;
  std::chrono::steady_clock::time_point start_;
  std::mutex lock_;
  std::condition_variable ticked_;  // waiters
  std::condition_variable wake_;    // the timer thread
  std::function<void()> handler_;
  std::function<bool(uint64_t)> skip_;
  SleepingDevice* device_ = nullptr;
  bool device_stopped_ = false;  // under lock_: paced on the steady clock
  bool key_wait_ = false;        // under lock_
  bool idle_ = false;            // under lock_: the last ticks could pass in one step
  std::chrono::steady_clock::time_point asleep_since_;  // under lock_
  std::vector<Waiter*> waiters_;
  std::atomic<uint64_t> now_{0};
  bool stop_ = false;  // under lock_
  int stop_code_ = 0;
  bool quit_ = false;                // under lock_: the timer thread ends
  bool starting_ = false;            // under lock_: Start waits for the lead
  bool paused_ = false;              // under lock_
  std::atomic<bool> kicked_{false};  // the timer thread is wanted now
  std::chrono::steady_clock::time_point paused_at_;
  std::thread thread_;
};

}  // namespace lum
