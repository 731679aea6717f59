// The report, the trap and the ending, run in-process on the headless machine.
#include <gtest/gtest.h>

#include "program/run_machine.h"
#include "runtime/errors/messages.h"
#include "support/headless_machine.h"
#include "support/test_support.h"

namespace lum {
namespace {

using Machine = test::HeadlessMachine;

// Segment and offset are printed as four capital hexadecimal digits with leading zeros, so 0x0042
// becomes 0042. The label is printed in decimal.
TEST(ErrorReport, IsTheTextLabelModuleAndLocationBetweenLineBreaks) {
  EXPECT_EQ(ErrorReportText(ErrorText(ErrorNumber::kOverflow), 0, {0x1B4C, 0x0042}),
            "\r\nOverflow nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0042\r\n");
  EXPECT_EQ(ErrorReportText(text::Stop(), 8888, {0x1B4C, 0x0A0B}),
            "\r\nSTOP nel riga 8888 del modulo LUMINOTA all'indirizzo 1B4C:0A0B\r\n");
}

// The first argument of Statement is the offset that the report prints. The error leaves the whole
// body, so "mai" is not printed and the run returns the report's exit code.
TEST(Ending, AnUntrappedErrorAtLabelZeroIsReportedThenTheExitPromptTakesAKey) {
  Machine m("k");
  const int code = m.Run([](Services& s) {
    s.console.PrintLine(Cp437("prima"));
    s.trap.Statement(0x0042, [] { RaiseError(ErrorNumber::kOverflow); });
    s.console.PrintLine(Cp437("mai"));
  });
  EXPECT_EQ(code, kErrorReportExit);
  EXPECT_EQ(m.Row(1), "prima");
  // After "prima" the cursor stands on this row; the line break that opens the report leaves it
  // empty.
  EXPECT_EQ(m.Row(2), "");
  EXPECT_EQ(m.Row(3), "Overflow nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0042");
  EXPECT_EQ(m.Row(4), "");
  EXPECT_EQ(m.Row(5), "Premere un tasto per tornare al sistema");
  EXPECT_EQ(m.Row(6), "");
  // The script held one key, so an empty keyboard proves that the prompt consumed it.
  EXPECT_TRUE(m.host().keyboard().TakeKey() == std::nullopt);  // the key was taken
}

// A body that simply returns ends as a STOP with exit code 0. Its report stands one row lower than
// an error's would, on row 4 instead of 3, because of the additional line break.
TEST(Ending, TheStopWritesItsOwnLineBreakFirst) {
  Machine m("k");
  EXPECT_EQ(m.Run([](Services& s) { s.console.PrintLine(Cp437("fine")); }), 0);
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
    // The inner block destroys the machine before the file is read back.
    Machine m("",
              {.stdout_file = out.string()});  // no keys at all: a wait would end with exit code 3
    EXPECT_EQ(m.Run([](Services& s) {
      s.trap.Statement(0x0044, [] { RaiseError(ErrorNumber::kWrongFileAccessMode); });
    }),
              kErrorReportExit);
    EXPECT_EQ(m.Row(1), "");  // nothing on the screen
  }
  // In the file the line breaks are a bare "\n" and the accented letter is UTF-8, unlike the
  // "\r\n" and the code page text meant for the screen.
  EXPECT_EQ(test::ReadFile(out),
            "\nErrata modalità di accesso al file nel riga 0 del modulo LUMINOTA all'indirizzo "
            "1B4C:0044\n");
}

// A report on a graphics screen is read there; the ending then brings back
// the start-up text mode.
TEST(Ending, AReportWaitsOnTheGraphicsScreenAndTheTextModeIsBackAfter) {
  test::HeadlessMachine m("k", {.keep_key_wait_frames = true});
  EXPECT_EQ(m.Run([](Services& s) {
    s.display.SetScreenMode(13);
    s.trap.Statement(0x00B0, [] { RaiseError(ErrorNumber::kFileNotFound); });
  }),
            kErrorReportExit);
  // Calling back() on an empty list would be undefined, so the test has to stop here if no wait
  // was recorded.
  ASSERT_FALSE(m.KeyWaitFrames().empty());
  // The frame kept from the key wait is still in mode 13; the display itself, asked after the run,
  // is in text mode 0.
  EXPECT_EQ(m.KeyWaitFrames().back().mode, 13);
  EXPECT_EQ(m.display().mode().mode, 0);
}

// Once armed, an error costs only the rest of its own statement. Statement then returns false
// instead of letting the error out, and the body goes on until it ends with the usual STOP.
TEST(Trap, OnceArmedAFailingStatementIsAbandonedAndTheNextOneRuns) {
  Machine m("k");
  std::vector<std::string> ran;
  m.Run([&](Services& s) {
    s.trap.Statement(1, [&] { ran.push_back("before arming"); });
    s.trap.Arm();
    const bool done = s.trap.Statement(2, [&] {
      RaiseError(ErrorNumber::kIllegalFunctionCall);
      // Not reached, because RaiseError throws; the expected list below has no such entry.
      ran.push_back("rest of the failing statement");
    });
    EXPECT_FALSE(done);
    s.trap.Statement(3, [&] { ran.push_back("next statement"); });
    s.trap.Arm();  // arming again changes nothing
    s.trap.Statement(4, [&] { RaiseError(ErrorNumber::kDivisionByZero); });
    ran.push_back("still running");
  });
  EXPECT_EQ(ran, (std::vector<std::string>{"before arming", "next statement", "still running"}));
  // Nothing was printed, so the STOP's own line break and the one that opens the report put the
  // text on row 3.
  EXPECT_TRUE(m.Row(3).starts_with("STOP nel riga 8888"));
}

TEST(Trap, NonTrappableConditionsEndTheRunEvenWhenArmed) {
  Machine m("k");
  bool after = false;
  m.Run([&](Services& s) {
    s.trap.Arm();
    // A FatalCondition passes through the armed trap, so the line after this statement does not
    // run. The 7 given here returns as the offset 0007 in the report.
    s.trap.Statement(7, [&] { throw FatalCondition{text::StackExhausted()}; });
    after = true;
  });
  EXPECT_FALSE(after);
  EXPECT_EQ(m.Row(2),
            "Spazio stack esaurito nel riga 0 del modulo LUMINOTA all'indirizzo 1B4C:0007");
}

// The steps are registered as display, tone, files but must run as files, tone, display. The order
// thus comes from the step and not from the registration.
TEST(Ending, RunsTheCleanUpInItsOrderAroundTheExitPrompt) {
  Machine m("k");
  std::vector<std::string> order;
  // With nothing printed the STOP stands on row 3 and the prompt on row 5, so each step can tell
  // by this row whether the prompt is already up.
  auto prompt_shown = [&] { return m.Row(5) == "Premere un tasto per tornare al sistema"; };
  m.services().ending.RegisterCleanUp(CleanUpStep::kDisplay, [&] {
    order.push_back(prompt_shown() ? "display after the prompt" : "display before the prompt");
  });
  m.services().ending.RegisterCleanUp(CleanUpStep::kTone, [&] {
    order.push_back(prompt_shown() ? "tone after the prompt" : "tone before the prompt");
  });
  m.services().ending.RegisterCleanUp(CleanUpStep::kFiles, [&] { order.push_back("files"); });
  m.Run([](Services&) {});
  EXPECT_EQ(order, (std::vector<std::string>{"files", "tone before the prompt",
                                             "display after the prompt"}));
}

TEST(Ending, AUsedUpScriptAtTheExitPromptEndsWithCodeThree) {
  // With no keys in the script the prompt's wait cannot be met, which gives 3 instead of the 0 of
  // a normal STOP.
  Machine m("");
  EXPECT_EQ(m.Run([](Services&) {}), 3);
}

// An exception that is neither a run-time error nor a fatal condition gets a report of its own,
// with the exception's text on the next row. The script is empty and the code is still 255, not 3,
// so no key is awaited.
TEST(Ending, ALowLevelFaultIsReportedAndExitsWith255) {
  Machine m("");
  EXPECT_EQ(m.Run([](Services&) { throw std::runtime_error("guasto"); }), 255);
  EXPECT_EQ(m.Row(2), "errore durante l'esecuzione 000");
  EXPECT_EQ(m.Row(3), "guasto");
}

}  // namespace
}  // namespace lum
