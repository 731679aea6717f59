#include "host/frontend/timer_thread.h"

#include <algorithm>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace lum {
namespace {

using std::chrono::nanoseconds;

}  // namespace

TimerThreadClock::TimerThreadClock(uint32_t lead_frames, RunFailure* failure)
    : lead_frames_(lead_frames), failure_(failure) {}

TimerThreadClock::~TimerThreadClock() {
  Stop();
}

void TimerThreadClock::Stop() {
  {
    std::lock_guard guard(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TimerThreadClock::Start(const AudioPosition* position) {
  std::unique_lock guard(lock_);
  if (thread_.joinable()) return;
  position_ = position;
  start_ = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { Run(); });
  // The lead is made before the device asks for its first block.
  const uint64_t lead = TargetTick();
  starting_ = true;
  ticked_.wait(guard, [&] { return Now() >= lead || quit_; });
  starting_ = false;
}

void TimerThreadClock::SetTickHandler(std::function<void()> handler) {
  std::lock_guard guard(lock_);
  handler_ = std::move(handler);
}

void TimerThreadClock::SetIdleTicksHandler(std::function<bool(uint64_t)> skip) {
  std::lock_guard guard(lock_);
  skip_ = std::move(skip);
}

// The last tick whose start lies within the lead of the playback position.
uint64_t TimerThreadClock::TargetTick() const {
  if (!position_ || device_stopped_) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return TickAtNanoseconds(
        static_cast<uint64_t>(std::chrono::duration_cast<nanoseconds>(elapsed).count()));
  }
  return TickAtFrame(position_->FramesPlayed() + lead_frames_, position_->SampleRate());
}

// How long until the next tick is due; a device position moves in steps, so
// never more than one tick's time while the program waits on the clock.
// With nobody waiting, the device's callbacks run the ticks (each makes the
// lead whole again before it renders) and the timer thread only stands by;
// paced on the steady clock, nothing is heard and the ticks may come in
// bursts.
std::chrono::nanoseconds TimerThreadClock::UntilNextTick() const {
  constexpr int64_t kDeviceIdle_ns = 250'000'000, kSteadyIdle_ns = 20'000'000;
  if (waiters_.empty()) {
    return nanoseconds(position_ && !device_stopped_ ? kDeviceIdle_ns : kSteadyIdle_ns);
  }
  const auto tick_ns = static_cast<int64_t>(NanosecondsAtClock(kClocksPerTick));
  const uint64_t next_clock = ClocksOfTick(Now() + 1);
  int64_t ns = 0;
  if (!position_ || device_stopped_) {
    const auto due = static_cast<int64_t>(NanosecondsAtClock(next_clock));
    ns = due -
         std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - start_).count();
  } else {
    const uint32_t rate = position_->SampleRate();
    const auto due_frames = static_cast<int64_t>(FrameAtClock(next_clock, rate));
    const auto at = static_cast<int64_t>(position_->FramesPlayed() + lead_frames_);
    ns = (due_frames - at) * static_cast<int64_t>(kNanosecondsPerSecond) / rate;
  }
  return nanoseconds(std::clamp<int64_t>(ns, 50'000, tick_ns));
}

void TimerThreadClock::DeviceWantsSound() {
  std::unique_lock guard(lock_, std::try_to_lock);
  if (!guard.owns_lock()) {
    kicked_ = true;
    wake_.notify_one();
    return;
  }
  if (quit_ || paused_ || device_stopped_) return;
  if (!waiters_.empty()) {
    // The timer thread has fallen behind (a loaded machine): the ticks due
    // are run here, up to the one that wakes the program, whose answer
    // belongs to that tick.
    for (bool woke = false; !woke && Now() < TargetTick();) woke = RunTick();
    return;
  }
  if (!SkipIdle()) {
    while (Now() < TargetTick()) RunTick();
  }
  // Asleep, the timer thread stops the device once it has played it all.
  if (idle_ && MaySleep() && device_ && DeviceRested() && device_->Quiet()) {
    kicked_ = true;
    wake_.notify_one();
  }
}

bool TimerThreadClock::SkipIdle() {
  if (!MaySleep() || !skip_) {
    idle_ = false;
    return false;
  }
  const uint64_t target = TargetTick();
  if (Now() >= target) return idle_;
  const bool was_idle = idle_;
  idle_ = skip_(target);
  if (idle_ && !was_idle) asleep_since_ = std::chrono::steady_clock::now();
  if (idle_) now_.store(target, std::memory_order_release);
  return idle_;
}

void TimerThreadClock::CatchUp() {
  std::lock_guard guard(lock_);
  if (quit_ || paused_ || !thread_.joinable()) return;
  if (SkipIdle()) return;
  while (Now() < TargetTick()) RunTick();
}

void TimerThreadClock::KeyWait(bool waiting) {
  {
    std::lock_guard guard(lock_);
    key_wait_ = waiting;
    if (waiting) return;  // the timer thread sees it at its next look
    idle_ = false;
    kicked_ = true;
  }
  wake_.notify_one();
}

bool TimerThreadClock::DeviceRested() const {
  return std::chrono::steady_clock::now() - asleep_since_ >= kDeviceRest;
}

void TimerThreadClock::PaceOnSteadyClock() {
  device_stopped_ = true;
  // The steady clock's start put where tick Now() has just begun.
  const auto at = nanoseconds(NanosecondsAtClock(ClocksOfTick(Now())) + 1);
  start_ = std::chrono::steady_clock::now() - at;
}

bool TimerThreadClock::RunTick() {
  now_.store(now_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  if (handler_) handler_();
  bool woke = starting_;
  for (Waiter* w : waiters_) {
    if (!w->satisfied && (*w->done)()) w->satisfied = woke = true;
  }
  if (woke) ticked_.notify_all();
  return woke;
}

// The ticks must keep ahead of the device on a busy machine too: the
// timer thread asks for a higher share of the processor, as the audio
// device's own thread does. Refused (no right to it), it runs as it is.
void TimerThreadClock::RaisePriority() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  constexpr int kNice = -10;
  static_cast<void>(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice));
#endif
}

void TimerThreadClock::Run() {
  RaisePriority();
  try {
    RunTicks();
  } catch (const std::exception& e) {
    if (failure_) failure_->ReportFault("the timer", e);
    Shutdown(2);
    std::lock_guard guard(lock_);
    quit_ = true;
    ticked_.notify_all();  // Start may be waiting for the lead
  }
}

void TimerThreadClock::RunTicks() {
  std::unique_lock guard(lock_);
  while (!quit_) {
    if (paused_) {
      wake_.wait(guard, [&] { return quit_ || !paused_; });
      continue;
    }
    if (Now() < TargetTick()) {
      if (SkipIdle()) continue;
      RunTick();
      // Let the program in between two ticks.
      guard.unlock();
      guard.lock();
      continue;
    }
    const bool asleep = idle_ && MaySleep();
    if (asleep && device_ && !device_stopped_ && DeviceRested() && device_->Quiet()) {
      guard.unlock();
      device_->Stop();
      guard.lock();
      PaceOnSteadyClock();
      continue;
    }
    if (asleep && (!position_ || device_stopped_)) {
      // Nothing to run until something happens.
      wake_.wait(guard, [&] { return quit_ || kicked_; });
      kicked_ = false;
      continue;
    }
    if (!asleep && device_stopped_ && device_) {
      // Awake again: the device plays on from the lead behind the ticks.
      const uint32_t rate = position_->SampleRate();
      const uint64_t here = FirstFrameOfTick(Now(), rate);
      const uint64_t frame = here > lead_frames_ ? here - lead_frames_ : 0;
      guard.unlock();
      const bool playing = device_->Restart(frame);
      guard.lock();
      device_stopped_ = !playing;
      if (!playing) device_ = nullptr;  // silent from here on, on the steady clock
      continue;
    }
    auto wait = UntilNextTick();
    if (asleep && device_ && !device_stopped_) {
      const auto rest_left = std::chrono::duration_cast<nanoseconds>(
          asleep_since_ + kDeviceRest - std::chrono::steady_clock::now());
      wait = std::min(wait, std::max(rest_left, nanoseconds(1'000'000)));
    }
    wake_.wait_for(guard, wait, [&] { return quit_ || kicked_; });
    kicked_ = false;
  }
}

void TimerThreadClock::WaitUntil(const std::function<bool()>& done) {
  std::unique_lock guard(lock_);
  if (stop_) throw HostShutdown{stop_code_, ""};
  if (done()) return;
  Waiter waiter{&done};
  waiters_.push_back(&waiter);
  kicked_ = true;  // from now on the ticks come one by one
  wake_.notify_one();
  ticked_.wait(guard, [&] { return waiter.satisfied || stop_; });
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
  if (!waiter.satisfied) throw HostShutdown{stop_code_, ""};
}

void TimerThreadClock::SleepUntil(uint64_t when) {
  WaitUntil([&] { return Now() >= when; });
}

void TimerThreadClock::SetPaused(bool paused) {
  {
    std::lock_guard guard(lock_);
    if (paused == paused_) return;
    paused_ = paused;
    // Paced on the steady clock, the machine's start moves by the pause.
    const auto now = std::chrono::steady_clock::now();
    if (paused) {
      paused_at_ = now;
    } else {
      start_ += now - paused_at_;
    }
  }
  wake_.notify_all();
}

void TimerThreadClock::Shutdown(int exit_code) {
  {
    std::lock_guard guard(lock_);
    if (!stop_) stop_code_ = exit_code;
    stop_ = true;
  }
  ticked_.notify_all();
}

}  // namespace lum
