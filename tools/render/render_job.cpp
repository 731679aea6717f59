#include "render/render_job.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "host/atomic_file.h"
#include "host/stop_signals.h"
#include "image/convert_to_bsv.h"
#include "image/tool_error.h"

extern char** environ;

namespace lum::render {
namespace {

namespace fs = std::filesystem;

void WriteWhole(const fs::path& path, const std::string& bytes) {
  AtomicFile file(path);
  WriteResult r = file.Write(bytes.data(), bytes.size());
  if (r.ok()) r = file.Commit();
  if (!r.ok()) throw std::runtime_error("cannot write " + path.string() + ": " + r.Message());
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last line the child wrote that says what went wrong.
std::string LastLine(const fs::path& log) {
  std::istringstream lines(ReadWhole(log));
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) last = line;
  }
  return last;
}

// Runs argv with stdin empty and stdout and stderr into `log`; its exit
// code (128 + signal), or -1 when it could not be started.
int RunChild(const std::vector<std::string>& argv, const fs::path& log, Children& children) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  std::vector<std::string> copy = argv;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  children.Add(pid);
  // A stop that came while it was being started has not reached it.
  if (const int s = StopSignalNumber(); s != 0) kill(pid, s);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      children.Remove(pid);
      return -1;
    }
  }
  children.Remove(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The WAV's length in seconds: its data size over the byte rate.
double WavSeconds(const fs::path& wav) {
  const std::string b = ReadWhole(wav);
  const size_t data = b.find("data");
  if (b.size() < 44 || data == std::string::npos || data + 8 > b.size()) return 0;
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
  };
  const uint32_t byte_rate = u32(28);
  return byte_rate ? static_cast<double>(u32(data + 4)) / byte_rate : 0;
}

// The screen at the end: the last snapshot, "NNNN-end.png".
void KeepLastSnapshot(const fs::path& shots, const fs::path& target) {
  std::error_code ec;
  fs::path last;
  for (const auto& e : fs::directory_iterator(shots, ec)) {
    if (e.path().filename().string().find("-end.png") != std::string::npos) last = e.path();
  }
  if (last.empty()) throw std::runtime_error("no picture of the end was taken");
  WriteWhole(target, ReadWhole(last));
  fs::remove_all(shots, ec);
}

}  // namespace

void Children::Add(pid_t pid) {
  std::lock_guard guard(lock_);
  running_.insert(pid);
}

void Children::Remove(pid_t pid) {
  std::lock_guard guard(lock_);
  running_.erase(pid);
}

void Children::Signal(int signal_number) {
  std::lock_guard guard(lock_);
  for (const pid_t pid : running_) kill(pid, signal_number);
}

fs::path LuminotaBeside(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv0;
  return self.parent_path() / "luminota";
}

std::vector<Job> PlanJobs(const std::vector<fs::path>& pictures, const fs::path& out_dir) {
  std::vector<Job> jobs;
  std::map<std::string, int> taken;
  for (const auto& p : pictures) {
    std::string name = p.stem().string();
    if (name.empty() || name[0] == '.') name.insert(0, "picture");
    if (const int n = ++taken[name]; n > 1) name += "-" + std::to_string(n);
    jobs.push_back({p, name, out_dir / name});
  }
  return jobs;
}

JobResult RenderPicture(const Job& job, const RenderOptions& o, const fs::path& luminota,
                        const std::string& keys, Children& children) {
  const auto start = std::chrono::steady_clock::now();
  JobResult result;
  if (StopSignalNumber() != 0) {
    result.stopped = true;
    result.message = "not begun";
    return result;
  }
  try {
    const fs::path drive = job.folder / "drive";
    fs::create_directories(drive);
    image::ToolOptions convert;
    convert.command = "to-bsv";
    convert.input = job.picture.string();
    convert.output = (drive / "luminota.bsv").string();
    convert.mode = o.answers.mode;
    convert.fit = o.fit;
    convert.dither = o.dither;
    convert.preparation = o.preparation;
    image::ConvertToBsv(convert);
    WriteWhole(job.folder / "answers.keys", keys);
    const fs::path base = job.folder / job.name;
    const fs::path shots = job.folder / "snapshots";
    std::vector<std::string> argv = {luminota.string(),
                                     "--headless",
                                     "--quiet",
                                     "--dir",
                                     drive.string(),
                                     "--keys",
                                     (job.folder / "answers.keys").string(),
                                     "--wav",
                                     base.string() + ".wav",
                                     "--midi",
                                     base.string() + ".mid",
                                     "--tone-log",
                                     base.string() + ".tones.csv",
                                     "--piano-roll",
                                     base.string() + ".roll.png",
                                     "--snapshot-dir",
                                     shots.string()};
    if (!o.video.empty()) {
      argv.insert(argv.end(), {"--video", base.string() + "." + o.video});
      if (!o.video_size.empty()) argv.insert(argv.end(), {"--video-size", o.video_size});
      if (!o.video_fps.empty()) argv.insert(argv.end(), {"--video-fps", o.video_fps});
    }
    const fs::path log = job.folder / "run.log";
    const int code = RunChild(argv, log, children);
    if (code < 0) throw std::runtime_error("cannot start " + luminota.string());
    // Its files are whole, but the walk was cut short.
    if (StopSignalNumber() != 0) {
      result.stopped = true;
      throw std::runtime_error("stopped before its end");
    }
    if (code != 0) {
      const std::string last = LastLine(log);
      throw std::runtime_error("luminota ended with " + std::to_string(code) +
                               (last.empty() ? "" : ": " + last));
    }
    KeepLastSnapshot(shots, base.string() + ".png");
    result.sound_s = WavSeconds(base.string() + ".wav");
    result.ok = true;
  } catch (const image::ToolError& e) {
    result.message = e.what();
  } catch (const std::exception& e) {
    result.message = e.what();
  }
  result.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace lum::render
