#pragma once
// The machine in-process on the headless host: one run (the program's own
// MachineRun) over a key script, a drive folder (its own unless given), a
// transcript, the text rows of its screen, and what MachineParts adds. Every
// test that runs the machine in-process starts from here rather than wiring
// a host and services of its own.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/run/machine_run.h"
#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/run_machine.h"
#include "program/services.h"
#include "runtime/tone/tone_outputs.h"
#include "support/test_support.h"

namespace lum::test {

struct MachineParts {
  // A line end of the script types Enter, as in a key file; false reads the
  // script as --type does.
  bool line_ends_type_enter = true;
  std::string stdout_file{};  // the machine's standard output, as --stdout
  // The drive's folder; empty: a folder of the machine's own.
  std::filesystem::path drive{};
  // The tone service's files, written as the program plays, their failures
  // reported as the run's; none when not given.
  std::optional<ToneOutputOptions> tone_outputs{};
  // The screen kept at each key wait, for KeyWaitFrames().
  bool keep_key_wait_frames = false;
};

class HeadlessMachine {
 public:
  explicit HeadlessMachine(const std::string& keys = "", const MachineParts& parts = {})
      : drive_(parts.drive.empty() ? dir_.path() : parts.drive) {
    host_ = std::make_unique<HeadlessHost>(
        MachineOptions{ParseKeyScript(keys, parts.line_ends_type_enter)});
    RunOptions options;
    options.console = {(drive_ / "transcript.txt").string(), parts.stdout_file};
    if (parts.tone_outputs) options.tone = *parts.tone_outputs;
    options.setup.drive_root = drive_;
    run_ = std::make_unique<MachineRun>(*host_, options);
    services_ = &run_->services();
    if (parts.keep_key_wait_frames) {
      host_->OnKeyWait([this] {
        frames_.emplace_back();
        services_->display.CopyFrame(frames_.back());
      });
    }
  }

  Services& services() { return *services_; }
  Console& console() { return services_->console; }
  Display& display() { return services_->display; }
  ToneService& tone() { return services_->tone; }
  HeadlessHost& host() { return *host_; }
  const std::filesystem::path& drive() const { return drive_; }

  // The whole program (or `program` in its place), report and ending
  // included; its exit code.
  int Run(const std::function<void(Services&)>& program = {}) { return run_->Machine(program); }

  // One text row as CP437, trailing blanks dropped.
  std::string Row(int row) const {
    std::string out;
    for (int col = 1; col <= services_->display.TextColumns(); ++col)
      out += static_cast<char>(services_->display.CharAt(row, col));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  std::pair<int, int> Cursor() const {
    return {services_->display.cursor_row(), services_->display.cursor_column()};
  }
  std::string Transcript() const { return ReadFile(drive_ / "transcript.txt"); }
  const std::vector<Frame>& KeyWaitFrames() const { return frames_; }

 private:
  TempDir dir_;
  std::filesystem::path drive_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<MachineRun> run_;
  Services* services_ = nullptr;
  std::vector<Frame> frames_;
};

}  // namespace lum::test
