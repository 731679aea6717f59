#include "render/render_job.h"

#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "image/convert_to_bsv.h"
#include "image/tool_error.h"
#include "output/atomic_file.h"
#include "output/stop_signals.h"
#include "program/run_machine.h"
#include "render/result_names.h"

extern char** environ;

namespace lum::render {
namespace {

namespace fs = std::filesystem;

// A failed write skips the commit, and either failure becomes an exception that names the path,
// which RenderPicture turns into the job's message.
void WriteWhole(const fs::path& path, const std::string& bytes) {
  AtomicFile file(path);
  WriteResult r = file.Write(bytes.data(), bytes.size());
  if (r.ok()) r = file.Commit();
  if (!r.ok()) throw std::runtime_error("cannot write " + path.string() + ": " + r.Message());
}

// A file that cannot be opened gives an empty string, not an error; LastLine then finds no line
// and WavSeconds answers 0.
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
  // Standard error becomes a copy of descriptor 1, so both streams share one file position and do
  // not overwrite each other. This has to follow the opening of the log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  // posix_spawn wants pointers to writable characters. They point into this copy, so it must stay
  // alive and unchanged until the spawn has returned.
  std::vector<std::string> copy = argv;
  args.reserve(copy.size() + 1);
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  // Registered before the stop is tested: a later stop can find the pid in the set, and an earlier
  // one is caught by the test below.
  children.Add(pid);
  // A stop that came while it was being started has not reached it.
  if (const int s = StopSignalNumber(); s != 0) kill(pid, s);
  int status = 0;
  // A signal handler can interrupt the wait, which is no end of the child, so EINTR waits again;
  // another error gives up with -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      children.Remove(pid);
      return -1;
    }
  }
  children.Remove(pid);
  // A child ended by SIGTERM (15) gives 143, as a shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The sound file's length in seconds, from its header.
double SoundSeconds(const fs::path& sound) {
  SF_INFO info{};
  SNDFILE* file = sf_open(sound.c_str(), SFM_READ, &info);
  if (!file) {
    throw std::runtime_error("cannot read the length of " + sound.filename().string() + ": " +
                             sf_strerror(nullptr));
  }
  sf_close(file);
  return info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0;
}

// The screen at the end: the last snapshot ("NNNN-end.png" for a walk that
// ended, the last key wait's for one that was stopped). The folder goes.
void KeepLastSnapshot(const fs::path& shots, const fs::path& target, bool ended) {
  std::error_code ec;
  fs::path last;
  for (const auto& e : fs::directory_iterator(shots, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    if (ended && name.find("-end.png") == std::string::npos) continue;
    if (last.empty() || e.path().filename() > last.filename()) last = e.path();
  }
  if (!last.empty()) WriteWhole(target, ReadWhole(last));
  fs::remove_all(shots, ec);
  if (last.empty() && ended) throw std::runtime_error("no picture of the end was taken");
}

// "PICTURE: why" from the converter, without the picture's name, which the
// table and the line before it give already.
std::string WithoutName(const std::string& message, const fs::path& picture) {
  const std::string name = picture.string() + ": ";
  return message.rfind(name, 0) == 0 ? message.substr(name.size()) : message;
}

}  // namespace

std::string EndOf(int code, const std::string& last) {
  const std::string why = code == kErrorReportExit ? "failed: run-time error"
                                                   : "luminota ended with " + std::to_string(code);
  return why + (last.empty() ? "" : ": " + last);
}

void Children::Add(pid_t pid) {
  std::lock_guard guard(lock_);
  running_.insert(pid);
}

void Children::Remove(pid_t pid) {
  std::lock_guard guard(lock_);
  running_.erase(pid);
}

// The lock is held for the whole loop, so Add and Remove cannot change the set while it is walked.
void Children::Signal(int signal_number) {
  std::lock_guard guard(lock_);
  for (const pid_t pid : running_) kill(pid, signal_number);
}

fs::path LuminotaBeside(const char* argv0) {
  std::error_code ec;
  // The link names the running binary itself, even when the shell found it through PATH and argv0
  // holds no folder.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv0;
  return self.parent_path() / "luminota";
}

std::vector<Job> PlanJobs(const std::vector<fs::path>& pictures, const fs::path& out_dir) {
  std::vector<Job> jobs;
  std::map<std::string, int> taken;
  for (const auto& p : pictures) {
    std::string folder = FolderName(p.filename().string());
    if (const int n = ++taken[folder]; n > 1) folder = NumberedName(folder, n);
    jobs.push_back({p, FileStem(p.stem().string()), out_dir / folder});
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
  const fs::path drive = job.folder / "drive";
  const fs::path shots = job.folder / "snapshots";
  const fs::path log = job.folder / "run.log";
  std::error_code ec;
  const bool had_folder = fs::exists(job.folder, ec);
  const bool had_drive = fs::exists(drive, ec);
  try {
    fs::create_directories(drive);
    image::ToolOptions convert;
    convert.command = "to-bsv";
    convert.input = job.picture.string();
    convert.output = (drive / "luminota.bsv").string();
    convert.mode = o.answers.mode;
    convert.fit = o.fit;
    convert.dither = o.dither;
    convert.preparation = o.preparation;
    convert.adapter = o.adapter;
    image::ConvertToBsv(convert);
    WriteWhole(job.folder / "answers.keys", keys);
    const fs::path base = job.folder / job.name;
    const std::string sound = base.string() + (o.wav ? ".wav" : ".flac");
    std::vector<std::string> argv = {luminota.string(),
                                     "--headless",
                                     "--quiet",
                                     "--dir",
                                     drive.string(),
                                     "--keys",
                                     (job.folder / "answers.keys").string(),
                                     o.wav ? "--wav" : "--flac",
                                     sound,
                                     "--midi",
                                     base.string() + ".mid",
                                     "--tone-log",
                                     base.string() + ".tones.csv",
                                     "--piano-roll",
                                     base.string() + ".roll.png",
                                     "--snapshot-dir",
                                     shots.string()};
    if (AdapterName(o.adapter) != "vga")
      argv.insert(argv.end(), {"--adapter", AdapterName(o.adapter)});
    if (!o.video.empty()) {
      argv.insert(argv.end(), {"--video", base.string() + "." + o.video});
      if (!o.video_size.empty()) argv.insert(argv.end(), {"--video-size", o.video_size});
      if (!o.video_fps.empty()) argv.insert(argv.end(), {"--video-fps", o.video_fps});
    }
    const int code = RunChild(argv, log, children);
    if (code < 0) throw std::runtime_error("cannot start " + luminota.string());
    // Its files are whole, but the walk was cut short: the screen where it
    // stopped stands for the end.
    if (StopSignalNumber() != 0) {
      result.stopped = true;
      KeepLastSnapshot(shots, base.string() + ".png", false);
      throw std::runtime_error("stopped before its end");
    }
    if (code != 0) throw std::runtime_error(EndOf(code, LastLine(log)));
    KeepLastSnapshot(shots, base.string() + ".png", true);
    result.sound_s = SoundSeconds(sound);
    result.ok = true;
  } catch (const image::ToolError& e) {
    result.message = WithoutName(e.what(), job.picture);
  } catch (const std::exception& e) {
    result.message = e.what();
  }
  // A failed picture keeps its run's log, which tells why. Its snapshots and
  // answers go, and the drive when it made it (the folder too, if then
  // empty); but a drive folder that was there before keeps the converted
  // luminota.bsv in place of what it held, and the files luminota wrote in
  // the folder stay (all of them when it ended well but no picture of its
  // end was taken).
  if (!result.ok && !result.stopped) {
    fs::remove_all(shots, ec);
    if (!had_drive) fs::remove_all(drive, ec);
    fs::remove(job.folder / "answers.keys", ec);
    if (!had_folder && fs::is_empty(job.folder, ec)) fs::remove(job.folder, ec);
  }
  result.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace lum::render
