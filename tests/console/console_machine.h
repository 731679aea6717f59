#pragma once
// A headless machine with only what the console tests need: the services, a
// key script and a transcript.
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/services.h"
#include "support/test_support.h"

namespace lum::test {

class ConsoleMachine {
 public:
  explicit ConsoleMachine(const std::string& keys = "") {
    MachineOptions o;
    o.script = ParseKeyScript(keys, false);
    o.transcript_file = (dir_ / "transcript.txt").string();
    host_ = std::make_unique<HeadlessHost>(o);
    services_ = std::make_unique<Services>(*host_);
  }

  Services& services() { return *services_; }
  Console& console() { return services_->console; }
  Display& display() { return services_->display; }
  HeadlessHost& host() { return *host_; }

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
