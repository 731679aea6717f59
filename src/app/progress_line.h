#pragma once
// A line on the terminal for long headless work: machine time rendered,
// the speed as a multiple of real time and the files being written,
// redrawn a few times a second in place and cleared at the end. Only when
// stderr is a terminal, never in a pipe or a file.
#include <chrono>
#include <cstdio>
#include <string>

#include "app/run/machine_run.h"
#include "runtime/tone/speaker_event.h"

namespace lum {

class ProgressLine : public SpeakerSink, public RunPart {
 public:
  // `outputs`: the names of the files the run writes, for the line.
  ProgressLine(std::FILE* terminal, std::string outputs);

  // Whether the line should be shown: on a terminal, unless quiet.
  static bool Wanted(std::FILE* stream, bool quiet);

  void OnSpeaker(const SpeakerEvent&) override {}
  void OnTick(uint64_t tick) override;
  void OnEnd(uint64_t /*tick*/) override { Stop(); }
  // The line goes before the program's report reaches stderr.
  void ProgramEnded() override { Stop(); }
  // Clears the line for good, before anything else is written to stderr.
  void Stop();

  // The line for `tick` after `wall_s` seconds ("0:42.0 machine time, 37x
  // real time, writing tour.wav").
  static std::string Text(uint64_t tick, double wall_s, const std::string& outputs);

 private:
  std::FILE* terminal_;
  std::string outputs_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point next_ = start_;
  bool shown_ = false;
  bool stopped_ = false;
};

}  // namespace lum
