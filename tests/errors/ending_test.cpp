// The report, the trap and the ending, run in-process on the headless machine.
#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "host/key_script.h"
#include "program/run_machine.h"
#include "program/services.h"
#include "runtime/errors/messages.h"
#include "support/test_support.h"

namespace lum {
namespace {

struct Machine {
  explicit Machine(const std::string& keys, const std::string& stdout_file = "",
                   const std::string& transcript = "") {
    MachineOptions o;
    o.script = ParseKeyScript(keys, true);
    o.stdout_file = stdout_file;
    o.transcript_file = transcript;
    host = std::make_unique<HeadlessHost>(o);
    services = std::make_unique<Services>(*host);
  }
  // The text screen's rows, trailing blanks dropped.
  std::string Row(int row) const {
    std::string out;
    for (int col = 1; col <= services->display.TextColumns(); ++col)
      out += static_cast<char>(services->display.CharAt(row, col));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<Services> services;
};

TEST(ErrorReport, IsTheTextLabelModuleAndLocationBetweenLineBreaks) {
  EXPECT_EQ(ErrorReportText(ErrorText(ErrorNumber::kOverflow), 0, {0x1B4C, 0x0042}),
            "\r\nOverflow nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0042\r\n");
  EXPECT_EQ(ErrorReportText(text::Stop(), 8888, {0x1B4C, 0x0A0B}),
            "\r\nSTOP nel riga 8888 del modulo LUMINOTA all'indirizzo 1B4C:0A0B\r\n");
}

TEST(ErrorText, CoversTheTableAndFallsBackForOtherNumbers) {
  EXPECT_EQ(ErrorText(ErrorNumber::kWrongFileAccessMode), "Errata modalit\x85 di accesso al file");
  EXPECT_EQ(ErrorText(ErrorNumber::kFileAlreadyOpen), "File gi\x85 aperto");
  EXPECT_EQ(ErrorText(ErrorNumber::kFileNotFound), "File non trovato");
  EXPECT_EQ(ErrorText(ErrorNumber::kTypeMismatch), "Mancata corrispondenza dei tipi");
  EXPECT_EQ(ErrorText(ErrorNumber{1}), "Errore non visualizzabile");
  EXPECT_EQ(ErrorText(ErrorNumber{255}), "Errore non visualizzabile");
}

TEST(Ending, AnUntrappedErrorAtLabelZeroIsReportedThenTheExitPromptTakesAKey) {
  Machine m("k");
  const int code = RunMachine(*m.services, [](Services& s) {
    s.console.PrintLine(Cp437("prima"));
    s.trap.Statement(0x0042, [] { RaiseError(ErrorNumber::kOverflow); });
    s.console.PrintLine(Cp437("mai"));
  });
  EXPECT_EQ(code, kErrorReportExit);
  EXPECT_EQ(m.Row(1), "prima");
  EXPECT_EQ(m.Row(2), "");
  EXPECT_EQ(m.Row(3), "Overflow nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0042");
  EXPECT_EQ(m.Row(4), "");
  EXPECT_EQ(m.Row(5), "Premere un tasto per tornare al sistema");
  EXPECT_EQ(m.Row(6), "");
  EXPECT_TRUE(m.host->keyboard().TakeKey() == std::nullopt);  // the key was taken
}

TEST(Ending, TheStopWritesItsOwnLineBreakFirst) {
  Machine m("k");
  EXPECT_EQ(RunMachine(*m.services, [](Services& s) { s.console.PrintLine(Cp437("fine")); }), 0);
  EXPECT_EQ(m.Row(1), "fine");
  EXPECT_EQ(m.Row(2), "");
  EXPECT_EQ(m.Row(3), "");
  EXPECT_TRUE(m.Row(4).starts_with("STOP nel riga 8888 del modulo LUMINOTA all'indirizzo "));
  EXPECT_EQ(m.Row(6), "Premere un tasto per tornare al sistema");
}

TEST(Ending, WithStandardOutputRedirectedTheReportGoesToTheFileAndNoKeyIsAwaited) {
  test::TempDir dir;
  const auto out = dir / "out.txt";
  {
    Machine m("", out.string());  // no keys at all: a wait would end with exit code 3
    EXPECT_EQ(RunMachine(*m.services,
                         [](Services& s) {
                           s.trap.Statement(0x0044,
                                            [] { RaiseError(ErrorNumber::kWrongFileAccessMode); });
                         }),
              kErrorReportExit);
    EXPECT_EQ(m.Row(1), "");  // nothing on the screen
  }
  EXPECT_EQ(test::ReadFile(out),
            "\nErrata modalità di accesso al file nel riga 0 del modulo LUMINOTA all'indirizzo "
            "1B4C:0044\n");
}

TEST(Trap, OnceArmedAFailingStatementIsAbandonedAndTheNextOneRuns) {
  Machine m("k");
  std::vector<std::string> ran;
  RunMachine(*m.services, [&](Services& s) {
    s.trap.Statement(1, [&] { ran.push_back("before arming"); });
    s.trap.Arm();
    const bool done = s.trap.Statement(2, [&] {
      RaiseError(ErrorNumber::kIllegalFunctionCall);
      ran.push_back("rest of the failing statement");
    });
    EXPECT_FALSE(done);
    s.trap.Statement(3, [&] { ran.push_back("next statement"); });
    s.trap.Arm();  // arming again changes nothing
    s.trap.Statement(4, [&] { RaiseError(ErrorNumber::kDivisionByZero); });
    ran.push_back("still running");
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"before arming", "next statement", "still running"}));
  EXPECT_TRUE(m.Row(3).starts_with("STOP nel riga 8888"));
}

TEST(Trap, NonTrappableConditionsEndTheRunEvenWhenArmed) {
  Machine m("k");
  bool after = false;
  RunMachine(*m.services, [&](Services& s) {
    s.trap.Arm();
    s.trap.Statement(7, [&] { throw FatalCondition{text::StackExhausted()}; });
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(m.Row(2),
            "Spazio stack esaurito nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0007");
}

TEST(Ending, RunsTheCleanUpInItsOrderAroundTheExitPrompt) {
  Machine m("k");
  std::vector<std::string> order;
  auto prompt_shown = [&] { return m.Row(5) == "Premere un tasto per tornare al sistema"; };
  m.services->ending.RegisterCleanUp(CleanUpStep::kDisplay, [&] {
    order.push_back(prompt_shown() ? "display after the prompt" : "display before the prompt");
  });
  m.services->ending.RegisterCleanUp(CleanUpStep::kTone, [&] {
    order.push_back(prompt_shown() ? "tone after the prompt" : "tone before the prompt");
  });
  m.services->ending.RegisterCleanUp(CleanUpStep::kFiles, [&] { order.push_back("files"); });
  RunMachine(*m.services, [](Services&) {});
  EXPECT_EQ(order, (std::vector<std::string>{"files", "tone before the prompt",
                                             "display after the prompt"}));
}

TEST(Ending, AUsedUpScriptAtTheExitPromptEndsWithCodeThree) {
  Machine m("");
  EXPECT_EQ(RunMachine(*m.services, [](Services&) {}), 3);
}

TEST(Ending, ALowLevelFaultIsReportedAndExitsWith255) {
  Machine m("");
  EXPECT_EQ(RunMachine(*m.services, [](Services&) { throw std::runtime_error("guasto"); }), 255);
  EXPECT_EQ(m.Row(2), "errore durante l'esecuzione 000");
  EXPECT_EQ(m.Row(3), "guasto");
}

}  // namespace
}  // namespace lum
