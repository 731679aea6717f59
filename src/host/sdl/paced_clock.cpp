/*
 * Counts machine ticks on a thread of its own and wakes waiting callers after each one. The
 * counter, the handler and the callers' conditions meet under one lock, which waiting lets go.
 */
#include "host/sdl/paced_clock.h"

namespace lum {
namespace {

using Clock = std::chrono::steady_clock;

Clock::duration TicksToDuration(uint64_t ticks) {
  // Converted from the whole count and multiplied before dividing, so rounding does not add up
  // over the ticks.
  const auto nanoseconds =
      ticks * MachineClock::kClocksPerTick * 1'000'000'000ull / MachineClock::kInputHz;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
}

}  // namespace

// thread_ is declared last, so the lock and flags exist before Run uses them.
PacedClock::PacedClock() : thread_([this] { Run(); }) {}

PacedClock::~PacedClock() {
  {
    std::lock_guard guard(lock_);
    quit_ = true;
  }
  quit_changed_.notify_all();
  thread_.join();
}

void PacedClock::SetTickHandler(std::function<void()> handler) {
  std::lock_guard guard(lock_);
  handler_ = std::move(handler);
}

void PacedClock::Run() {
  const auto start = Clock::now();
  std::unique_lock guard(lock_);
  for (uint64_t tick = 1;; ++tick) {
    // Each tick at its own time, the lock let go in between, so a waiting
    // program sees every tick and can queue its next tone in time.
    if (quit_changed_.wait_until(guard, start + TicksToDuration(tick), [&] { return quit_; })) {
      return;
    }
    now_.store(tick);
    // Runs with lock_ held: a handler that calls SetTickHandler, WaitUntil or Shutdown would
    // deadlock.
    if (handler_) handler_();
    ticked_.notify_all();
  }
}

void PacedClock::ThrowIfStopped() const {
  if (stop_) throw HostShutdown{stop_code_, ""};
}

void PacedClock::WaitUntil(const std::function<bool()>& done) {
  std::unique_lock guard(lock_);
  for (;;) {
    // Checked before the condition, so a shutdown wins even when the wait is already over.
    ThrowIfStopped();
    if (done()) return;
    ticked_.wait(guard);
  }
}

void PacedClock::SleepUntil(uint64_t when) {
  WaitUntil([&] { return now_.load() >= when; });
}

void PacedClock::Shutdown(int exit_code) {
  {
    std::lock_guard guard(lock_);
    // The first shutdown's exit code stays; later calls do not replace it.
    if (!stop_) stop_code_ = exit_code;
    stop_ = true;
  }
  ticked_.notify_all();
}

}  // namespace lum
