// The run's first failure: the line it says, and that only the first counts.
#include "output/run_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <string>

#include "host/frontend/timer_thread.h"

namespace lum {
namespace {

TEST(RunFailure, TheFirstReportIsTheLineAndTheRestAreDropped) {
  RunFailure failure;
  EXPECT_FALSE(failure.failed());
  EXPECT_EQ(failure.line(), "");
  failure.ReportFile("tour.wav", ENOSPC);
  failure.ReportFile("tones.csv", EIO);
  failure.Report("out of memory");
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(failure.line(), "tour.wav: No space left on device");
}

TEST(RunFailure, AFaultOnAThreadSaysWhereAndWhat) {
  struct Case {
    std::exception_ptr fault;
    std::string line;
  };
  const Case cases[] = {
      {std::make_exception_ptr(std::bad_alloc()), "the timer: out of memory"},
      {std::make_exception_ptr(std::runtime_error("broken")), "the timer: broken"},
  };
  for (const Case& c : cases) {
    RunFailure failure;
    try {
      std::rethrow_exception(c.fault);
    } catch (const std::exception& e) {
      failure.ReportFault("the timer", e);
    }
    EXPECT_EQ(failure.line(), c.line);
  }
}

TEST(RunFailure, AVeryLongNameIsCutNotOverrun) {
  RunFailure failure;
  const std::string name(2000, 'n');
  failure.ReportFile(name, ENOSPC);
  const std::string line = failure.line();
  EXPECT_TRUE(failure.failed());
  EXPECT_LT(line.size(), 512u);
  EXPECT_EQ(line.substr(0, 100), name.substr(0, 100));
}

// Nothing leaves the timer thread: a tick that runs out of memory is the
// run's failure, and the program's wait ends with the shutdown of exit 2.
TEST(RunFailure, ATickThatRunsOutOfMemoryEndsTheWaitsWithTwo) {
  RunFailure failure;
  TimerThreadClock clock(2048 + 64, &failure);
  int ticks = 0;
  clock.SetTickHandler([&] {
    if (++ticks == 20) throw std::bad_alloc();
  });
  clock.Start(nullptr);
  try {
    clock.WaitUntil([] { return false; });
    FAIL() << "the wait did not end";
  } catch (const HostShutdown& shutdown) {
    EXPECT_EQ(shutdown.exit_code, 2);
  }
  EXPECT_EQ(failure.line(), "the timer: out of memory");
  clock.Stop();
}

}  // namespace
}  // namespace lum
