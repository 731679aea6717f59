#include "host/timer_thread.h"

#include <algorithm>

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

// The last tick whose start lies within the lead of the playback position.
uint64_t TimerThreadClock::TargetTick() const {
  if (!position_) {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return TickAtNanoseconds(
        static_cast<uint64_t>(std::chrono::duration_cast<nanoseconds>(elapsed).count()));
  }
  return TickAtFrame(position_->FramesPlayed() + lead_frames_, position_->SampleRate());
}

// How long until the next tick is due; a device position moves in steps, so
// never more than one tick's time while the program waits on the clock.
// With nobody waiting, the ticks may come in bursts an eighth of the lead
// apart: they still run before the device needs their sound, and an idle
// program costs next to nothing.
std::chrono::nanoseconds TimerThreadClock::UntilNextTick() const {
  const auto tick_ns = static_cast<int64_t>(NanosecondsAtClock(kClocksPerTick));
  const uint32_t rate = position_ ? position_->SampleRate() : 48'000;
  const auto idle_ns = static_cast<int64_t>(lead_frames_ * kNanosecondsPerSecond / rate / 8);
  const int64_t longest = waiters_.empty() ? std::max<int64_t>(idle_ns, tick_ns) : tick_ns;
  const uint64_t next_clock = ClocksOfTick(Now() + 1);
  int64_t ns = 0;
  if (!position_) {
    const auto due = static_cast<int64_t>(NanosecondsAtClock(next_clock));
    ns = due -
         std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - start_).count();
  } else {
    const auto due_frames = static_cast<int64_t>(FrameAtClock(next_clock, rate));
    const auto at = static_cast<int64_t>(position_->FramesPlayed() + lead_frames_);
    ns = (due_frames - at) * static_cast<int64_t>(kNanosecondsPerSecond) / rate;
  }
  if (waiters_.empty()) ns = std::max(ns, idle_ns);
  return nanoseconds(std::clamp<int64_t>(ns, 50'000, longest));
}

void TimerThreadClock::RunTick() {
  now_.store(now_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  if (handler_) handler_();
  bool woke = starting_;
  for (Waiter* w : waiters_) {
    if (!w->satisfied && (*w->done)()) w->satisfied = woke = true;
  }
  if (woke) ticked_.notify_all();
}

void TimerThreadClock::Run() {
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
    if (Now() < TargetTick()) {
      RunTick();
      // Let the program in between two ticks.
      guard.unlock();
      guard.lock();
      continue;
    }
    wake_.wait_for(guard, UntilNextTick(), [&] { return quit_; });
  }
}

void TimerThreadClock::WaitUntil(const std::function<bool()>& done) {
  std::unique_lock guard(lock_);
  if (stop_) throw HostShutdown{stop_code_, ""};
  if (done()) return;
  Waiter waiter{&done};
  waiters_.push_back(&waiter);
  wake_.notify_one();  // from now on the ticks come one by one
  ticked_.wait(guard, [&] { return waiter.satisfied || stop_; });
  waiters_.erase(std::find(waiters_.begin(), waiters_.end(), &waiter));
  if (!waiter.satisfied) throw HostShutdown{stop_code_, ""};
}

void TimerThreadClock::SleepUntil(uint64_t when) {
  WaitUntil([&] { return Now() >= when; });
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
