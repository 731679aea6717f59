#include "program/run_machine.h"

#include <cstdio>
#include <new>
#include <string>

#include "base/cp437.h"
#include "program/program.h"
#include "runtime/errors/messages.h"

namespace lum {
namespace {

// Every report is also one UTF-8 line on stderr, for a terminal user who
// sees nothing of the window once it has closed.
void EchoToStderr(const Bytes& report) {
  std::string line;
  for (unsigned char c : report) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    AppendUtf8(line, Cp437ToUnicode(c));
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::fprintf(stderr, "luminota: %s\n", line.c_str());
}

// The program to its end and the ending; the exit code.
int RunToTheEnd(Services& s, const std::function<void(Services&)>& program) {
  Bytes report;
  bool interrupted = false;
  // An untrapped error ends the program as the stop does, but a script or
  // the batch tool must tell it from a good run.
  bool error_report = false;
  try {
    if (program) {
      program(s);
      StopProgram(s);
    } else {
      RunProgram(s);
    }
  } catch (const RunTimeError& e) {
    report = ErrorReportText(ErrorText(e.number()), s.trap.label(), s.trap.location());
    error_report = true;
  } catch (const ProgramStop&) {
    report = ErrorReportText(text::Stop(), 8888, s.trap.location());
  } catch (const ProgramInterrupted&) {
    interrupted = true;
  } catch (const FatalCondition& f) {
    report = ErrorReportText(f.text, s.trap.label(), s.trap.location());
    error_report = true;
  } catch (const std::bad_alloc&) {
    // Memory exhausted is the machine's failure, not the program's fault:
    // the outputs are abandoned and the run ends with the one line.
    s.host.failure().Report("out of memory");
    try {
      s.ending.Abandon();
    } catch (...) {
    }
    return 2;
  } catch (const HostShutdown& shutdown) {
    s.ending.Abandon();
    if (!shutdown.message.empty()) std::fprintf(stderr, "luminota: %s\n", shutdown.message.c_str());
    return shutdown.exit_code;
  } catch (const std::exception& e) {
    const Bytes code = Cp437("000");
    std::string description;
    for (const char c : std::string(e.what())) description += (c >= 0x20 && c < 0x7F) ? c : '?';
    report = LowLevelReportText(code, description);
    try {
      s.console.DosWrite(report);
    } catch (...) {
    }
    EchoToStderr(report);
    s.ending.Abandon();
    return 255;
  }
  if (!interrupted) {
    s.console.DosWrite(report);
    EchoToStderr(report);
  } else {
    EchoToStderr(text::Interruption());
  }
  const int exit_code = s.ending.Finish(s.host, s.console.OutputRedirected(),
                                        [&](uint8_t c) { s.console.DosWrite(c); });
  // A stop from outside during the exit prompt still ended an error's run;
  // a used-up script or a failed output keeps its own code.
  return error_report && exit_code == 0 ? kErrorReportExit : exit_code;
}

}  // namespace

int RunMachine(Services& s, const std::function<void(Services&)>& program) {
  int exit_code = 2;
  try {
    exit_code = RunToTheEnd(s, program);
  } catch (const std::bad_alloc&) {
    s.host.failure().Report("out of memory");
  }
  // After the program's last character; the tone's files were finished by
  // the ending already.
  s.console.FinishFiles();
  if (s.host.failure().failed()) {
    std::fprintf(stderr, "luminota: %s\n", s.host.failure().line().c_str());
    return 2;
  }
  return exit_code;
}

}  // namespace lum
