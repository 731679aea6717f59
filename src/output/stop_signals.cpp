#include "output/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

namespace lum {
namespace {

std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe that a stop makes readable, for good: its read end, its write end.
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};

void OnStopSignal(int signal_number) {
  const int saved = errno;
  stop_signal.store(signal_number, std::memory_order_relaxed);
  // Never drained, so every later wait sees it too; a full pipe has said
  // so already.
  const int fd = wake_write.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const ssize_t ignored = ::write(fd, "", 1);
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

void CatchStopSignals() {
  int fds[2];
  if (wake_read.load() < 0 && ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_write.store(fds[1]);
    wake_read.store(fds[0]);
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int StopSignalNumber() {
  return stop_signal.load(std::memory_order_relaxed);
}

int StopSignalFd() {
  return wake_read.load(std::memory_order_relaxed);
}

int WaitForRoomOrStop(int fd, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {StopSignalFd(), POLLIN, 0}};
  while (!StopSignalled()) {
    const int n = ::poll(fds, 2, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    return (fds[1].revents & POLLIN) != 0 ? ECANCELED : 0;
  }
  return ECANCELED;
}

}  // namespace lum
