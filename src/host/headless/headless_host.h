#pragma once
// The headless machine: virtual clock, scripted keyboard, and outputs into
// files. Used by the tests and for batch renders.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/stopping_clock.h"
#include "host/headless/virtual_clock.h"
#include "host/host.h"
#include "host/machine_options.h"
#include "host/scripted_keyboard.h"
#include "output/console_outputs.h"

namespace lum {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const MachineOptions& options);
  ~HeadlessHost() override;

  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return stopping_clock_; }
  void Beep() override { ++beeps_; }
  void ConsoleWrote(uint8_t cp437) override { outputs_.ConsoleWrote(cp437); }
  bool StdoutRedirected() const override { return outputs_.StdoutRedirected(); }
  void WriteRedirected(uint8_t cp437) override { outputs_.WriteRedirected(cp437); }
  void FinishOutputs() override { outputs_.Finish(); }

  int beeps() const { return beeps_; }

 private:
  VirtualClock clock_;
  StoppingClock stopping_clock_{clock_, *this};
  ScriptedKeyboard keyboard_;
  ConsoleOutputs outputs_;
  int beeps_ = 0;
};

}  // namespace lum
