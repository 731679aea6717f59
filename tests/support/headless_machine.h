#pragma once
// The machine in-process on the headless host: the services of one run over
// a key script, a drive folder of its own, a transcript, and the text rows
// of its screen. The tests of the console, the program and its parts start
// from here rather than wiring a host and services of their own.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/run_machine.h"
#include "program/services.h"
#include "support/test_support.h"

namespace lum::test {

struct MachineParts {
  // A line end of the script types Enter, as in a key file; false reads the
  // script as --type does.
  bool line_ends_type_enter = true;
  std::string stdout_file;  // the machine's standard output, as --stdout
};

class HeadlessMachine {
 public:
  explicit HeadlessMachine(const std::string& keys = "", const MachineParts& parts = {}) {
    MachineOptions o;
    o.script = ParseKeyScript(keys, parts.line_ends_type_enter);
    o.stdout_file = parts.stdout_file;
    o.transcript_file = (dir_ / "transcript.txt").string();
    host_ = std::make_unique<HeadlessHost>(o);
    services_ = std::make_unique<Services>(*host_, MachineSetup{dir_.path()});
  }

  Services& services() { return *services_; }
  Console& console() { return services_->console; }
  Display& display() { return services_->display; }
  ToneService& tone() { return services_->tone; }
  HeadlessHost& host() { return *host_; }
  const std::filesystem::path& drive() const { return dir_.path(); }

  // The whole program, report and ending included; its exit code.
  int Run() { return RunMachine(*services_); }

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
  std::string Transcript() const { return ReadFile(dir_ / "transcript.txt"); }

 private:
  TempDir dir_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Services> services_;
};

}  // namespace lum::test
