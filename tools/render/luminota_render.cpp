// luminota-render: many pictures at once, each converted and played by a
// headless machine of its own (a luminota child process), on a pool of
// workers; one progress bar, a summary table at the end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "luminota_version.h"
#include "output/error_text.h"
#include "output/stop_signals.h"
#include "render/progress_bar.h"
#include "render/render_job.h"
#include "render/render_options.h"
#include "render/result_names.h"

namespace {

using namespace lum::render;
namespace fs = std::filesystem;

constexpr int kBadOption = 2;

// What the workers report to the waiting main thread: each finished picture adds to both sums and
// wakes it through changed.
struct Pool {
  std::mutex lock;
  std::condition_variable changed;
  size_t done = 0;     // under lock
  double sound_s = 0;  // under lock
};

void PrintSummary(const std::vector<Job>& jobs, const std::vector<JobResult>& results,
                  double wall_s) {
  // 7 is the length of the heading "picture", the least the first column needs.
  size_t width = 7;
  for (const auto& j : jobs) width = std::max(width, Shown(j.picture.filename().string()).size());
  std::printf("%-*s  %-7s  %9s  %8s  %s\n", static_cast<int>(width), "picture", "result", "sound",
              "wall", "results");
  size_t failed = 0, stopped = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const JobResult& r = results[i];
    const std::string name = Shown(jobs[i].picture.filename().string());
    if (r.ok) {
      std::printf("%-*s  %-7s  %8.1fs  %7.2fs  %s/\n", static_cast<int>(width), name.c_str(), "ok",
                  r.sound_s, r.wall_s, Shown(jobs[i].folder.string()).c_str());
    } else {
      ++(r.stopped ? stopped : failed);
      std::printf("%-*s  %-7s  %9s  %7.2fs  %s\n", static_cast<int>(width), name.c_str(),
                  r.stopped ? "stopped" : "FAILED", "-", r.wall_s, Shown(r.message).c_str());
    }
  }
  // Rendered is what remains: of 10 jobs with 2 failed and 1 stopped, 7.
  std::printf("%zu pictures: %zu rendered, %zu failed", jobs.size(), jobs.size() - failed - stopped,
              failed);
  if (stopped > 0) std::printf(", %zu stopped", stopped);
  std::printf(", in %.1f s\n", wall_s);
}

// The results' folder for this render alone while it runs: a lock on a file
// in it, let go when the process ends however it ends.
int LockOut(const fs::path& out_dir) {
  const fs::path lock = out_dir / ".luminota-render.lock";
  // O_CLOEXEC keeps the descriptor out of the luminota children; a child holding it would keep the
  // flock alive after this process ended. O_NOFOLLOW makes a symbolic link at this name an error.
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    throw OptionError("cannot lock " + lock.string() + ": " + lum::ErrorText(errno));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may overwrite errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      throw OptionError(out_dir.string() + " is in use by another luminota-render");
    }
    throw OptionError("cannot lock " + lock.string() + ": " + lum::ErrorText(error));
  }
  return fd;
}

int Render(const RenderOptions& o, const char* argv0) {
  const auto pictures = ListPictures(o.inputs);
  // Comes before the folder is made, so that a run with nothing to do leaves no trace.
  if (pictures.empty()) throw OptionError("no pictures found in the inputs");
  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
  if (ec || !fs::is_directory(o.out_dir)) {
    // When the call reports no error but the path is still no directory, ec has no reason to give,
    // so ENOTDIR supplies the text.
    const std::string why = ec ? ec.message() : lum::ErrorText(ENOTDIR);
    throw OptionError("cannot make " + o.out_dir.string() + ": " + why);
  }
  const int lock = LockOut(o.out_dir);
  (void)lock;  // held to the end of the process
  const fs::path luminota = LuminotaBeside(argv0);
  if (access(luminota.c_str(), X_OK) != 0) {
    throw OptionError("luminota is not beside this program (" + luminota.string() + ")");
  }
  const std::string keys = AnswerKeys(o.answers);
  const std::vector<Job> jobs = PlanJobs(pictures, o.out_dir);
  // Sized once and never grown, so each worker can write its own slot without a lock.
  std::vector<JobResult> results(jobs.size());
  Children children;
  lum::CatchStopSignals();
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  Pool pool;
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // No more threads than pictures: with 8 jobs asked for and 3 pictures, 3 start.
  for (int w = 0; w < o.jobs && static_cast<size_t>(w) < jobs.size(); ++w) {
    workers.emplace_back([&] {
      // The atomic counter hands each index to one worker; past the end it just counts on and the
      // loop stops.
      for (size_t i; (i = next++) < jobs.size();) {
        results[i] = RenderPicture(jobs[i], o, luminota, keys, children);
        // The lock is taken after the render, so pictures run side by side and just the reporting
        // is serialised.
        std::lock_guard guard(pool.lock);
        ++pool.done;
        pool.sound_s += results[i].sound_s;
        pool.changed.notify_all();
      }
    });
  }
  const bool bar = !o.quiet && isatty(STDERR_FILENO);
  {
    std::unique_lock guard(pool.lock);
    int passed_on = 0;
    while (pool.done < jobs.size()) {
      // A stop sent to this program alone goes on to the walks under way.
      if (const int s = lum::StopSignalNumber(); s != 0 && s != passed_on) {
        // passed_on keeps the same signal from being sent again at each turn of the loop; a
        // different one that follows still goes out.
        children.Signal(s);
        passed_on = s;
      }
      if (bar) {
        std::fprintf(stderr, "\r%s\033[K",
                     ProgressBarText(pool.done, jobs.size(), seconds(), pool.sound_s).c_str());
        std::fflush(stderr);
      }
      // Gives up the lock while it waits. The time limit makes the loop look for a stop signal and
      // redraw the bar about four times a second even when no picture finishes.
      pool.changed.wait_for(guard, std::chrono::milliseconds(250));
    }
  }
  for (auto& w : workers) w.join();
  if (bar) std::fputs("\r\033[K", stderr);
  size_t failed = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    // A picture cut off by a stop is not counted as a failure; it shows up in the summary alone.
    if (results[i].ok || results[i].stopped) continue;
    ++failed;
    std::fprintf(stderr, "luminota-render: %s: %s\n", Shown(jobs[i].picture.string()).c_str(),
                 Shown(results[i].message).c_str());
  }
  PrintSummary(jobs, results, seconds());
  std::printf("%s\n", PreparationLine(o).c_str());
  // A stop outranks failed pictures in the exit code: SIGINT, number 2, gives 130.
  if (const int s = lum::StopSignalNumber(); s != 0) return 128 + s;
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const RenderOptions o = ParseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (o.help) {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (o.version) {
      std::puts("luminota-render " LUMINOTA_VERSION);
      return 0;
    }
    return Render(o, argv[0]);
  } catch (const std::exception& e) {
    // Names from the command line or the disk may hold any byte.
    std::fprintf(stderr, "luminota-render: %s\n", Shown(e.what()).c_str());
    // Covers whatever reaches main as an exception, not just bad options: no pictures found, a
    // folder in use, luminota missing. Pictures that failed give 1 instead.
    return kBadOption;
  }
}
