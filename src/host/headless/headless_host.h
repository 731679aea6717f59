#pragma once
// The headless machine: virtual clock and scripted keyboard. Used by the
// tests and for batch renders.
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

namespace lum {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const MachineOptions& options);
  ~HeadlessHost() override;

  Keyboard& keyboard() override { return keyboard_; }
  MachineClock& clock() override { return stopping_clock_; }
  void Beep() override { ++beeps_; }

  int beeps() const { return beeps_; }

 private:
  VirtualClock clock_;
  StoppingClock stopping_clock_{clock_, *this};
  ScriptedKeyboard keyboard_;
  int beeps_ = 0;
};

}  // namespace lum
